// bathysim: the interactive simulator (placeholder until the window is built).
int main() { return 0; }
