// bathysim-keycard: prints the key card, as the README's Markdown table
// (the default) or as the text of `bathysim --help` (--text), to paste where
// the card is shown.
#include <cstdio>
#include <string>
#include <string_view>

#include "commands/key_card.h"

int main(int argc, char** argv) {
  const std::string_view option = argc > 1 ? argv[1] : "";
  std::string text;
  if (argc == 1 || option == "--markdown") {
    text = bathysim::keyCardMarkdown();
  } else if (argc == 2 && option == "--text") {
    text = bathysim::keyCardText();
  } else {
    std::fprintf(stderr, "usage: bathysim-keycard [--markdown | --text]\n");
    return 2;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
