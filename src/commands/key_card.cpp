// The key card printed as text for --help, as the README's table and as
// rows for the page.
#include "commands/key_card.h"

namespace bathysim {

namespace {

// Renders the rows of kKeyCard as three texts: a wrapped plain listing, a Markdown table and
// tab-separated lines. Each renderer walks the groups in the order of this array and scans the
// whole card once per group, so rows come out by group and, within a group, in card order. A group
// absent from the array would vanish from all three outputs without an error.
constexpr KeyGroup kGroups[] = {KeyGroup::kHelm,    KeyGroup::kTrim,    KeyGroup::kSensors,
                                KeyGroup::kMap,     KeyGroup::kDisplay, KeyGroup::kProgram,
                                KeyGroup::kWindow};

// The keys of a row as Markdown code, joined as "`a`, `b` or `c`".
std::string markdownKeys(const KeyCardRow& row) {
  // The count comes first because the last key takes a different separator: four keys give two
  // commas, then "or".
  size_t count = 0;
  while (count < row.keys.size() && !row.keys[count].empty()) ++count;
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += "`" + std::string(row.keys[i]) + "`";
  }
  return text;
}

// `text` broken into lines of at most `width` columns at blanks, every line
// but the first indented by `indent` columns.
std::string wrapped(std::string_view text, size_t first_column, size_t indent, size_t width) {
  std::string out;
  size_t column = first_column;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // A column still at its starting value means that nothing stands on this line yet, so no blank
    // is due and a word longer than the line stays whole instead of wrapping forever.
    const bool first_word = column == first_column || column == indent;
    // The 1 is the blank before the word: at column 70 with width 79, a word of 8 still fits and
    // one of 9 wraps.
    if (!first_word && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string_view keyGroupName(KeyGroup group) {
  switch (group) {
    case KeyGroup::kHelm: return "helm";
    case KeyGroup::kTrim: return "trim";
    case KeyGroup::kSensors: return "sensors";
    case KeyGroup::kMap: return "map";
    case KeyGroup::kDisplay: return "display";
    case KeyGroup::kProgram: return "program";
    case KeyGroup::kWindow: return "window";
  }
  return "";
}

std::string keyCardKeys(const KeyCardRow& row) {
  std::string text;
  for (const std::string_view key : row.keys) {
    // Keys fill the array from the front, so the first empty entry ends the list.
    if (key.empty()) break;
    if (!text.empty()) text += "  ";
    text += key;
  }
  return text;
}

std::string keyCardText() {
  constexpr size_t kDescriptionColumn = 24;
  constexpr size_t kWidth = 79;
  std::string text =
      "Keys (as key scripts name them; a key not listed does nothing)\n";
  for (const KeyGroup group : kGroups) {
    std::string title(keyGroupName(group));
    // Needs a non-empty name starting with a lower-case ASCII letter.
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
    text += "\n" + title + "\n";
    for (const KeyCardRow& row : kKeyCard) {
      if (row.group != group) continue;
      const std::string keys = "  " + keyCardKeys(row);
      text += keys;
      // At least one blank must separate keys and description: 23 columns of keys still share the
      // line, 24 push the description to the next.
      if (keys.size() + 1 > kDescriptionColumn) {
        text += "\n" + std::string(kDescriptionColumn, ' ');
      } else {
        text += std::string(kDescriptionColumn - keys.size(), ' ');
      }
      text += wrapped(row.what, kDescriptionColumn, kDescriptionColumn, kWidth) + "\n";
    }
  }
  return text;
}

std::string keyCardMarkdown() {
  std::string text = "| group | keys | command |\n|---|---|---|\n";
  for (const KeyGroup group : kGroups) {
    bool first = true;
    for (const KeyCardRow& row : kKeyCard) {
      if (row.group != group) continue;
      // Only the first row of a group carries its name; later rows leave that cell empty.
      text += (first ? "| " + std::string(keyGroupName(group)) + " | " : std::string("| | ")) +
              markdownKeys(row) + " | " + std::string(row.what) + " |\n";
      first = false;
    }
  }
  return text;
}

std::string keyCardForPage() {
  std::string text;
  for (const KeyGroup group : kGroups) {
    for (const KeyCardRow& row : kKeyCard) {
      if (row.group != group) continue;
      std::string keys;
      for (const std::string_view key : row.keys) {
        if (key.empty()) break;
        if (!keys.empty()) keys += ' ';
        keys += key;
      }
      // Tab and newline are the separators here, so no card text may contain either.
      text += std::string(keyGroupName(group)) + "\t" + keys + "\t" +
              std::string(row.on_page.empty() ? row.what : row.on_page) + "\n";
    }
  }
  text += "page\t" + std::string(kLeavePanelKey) +
          "\tleave the panel: the focus goes to the page's buttons (Tab brings it back)\n";
  return text;
}

}  // namespace bathysim
