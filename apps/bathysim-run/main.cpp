// bathysim-run: the headless runner (placeholder until it is built).
int main() { return 0; }
