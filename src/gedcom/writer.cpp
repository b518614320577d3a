#include "gedcom/writer.hpp"

#include <charconv>
#include <cstring>
#include <vector>

#include "base/parallel_ranges.hpp"

#include "gedcom/windows1252.hpp"

namespace virelda::gedcom {

namespace {

// Records written by one thread at least: fewer are written faster on one.
constexpr std::size_t kRecordsPerWrite = 4096;

std::size_t digits(std::uint8_t level) { return level < 10 ? 1 : level < 100 ? 2 : 3; }

// The exact length of the subtree's lines, so the output is allocated once.
std::size_t written_size(const Node& node, std::size_t terminator) {
  std::size_t size = digits(node.level) + 1 + node.tag.size() + terminator;
  if (node.xref.has_value()) size += 1 + node.xref.size();
  if (node.value.has_value()) size += 1 + node.value.size();
  for (const Node& child : node.children) size += written_size(child, terminator);
  return size;
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Writes into memory sized by written_size.
char* put_node(char* out, const Node& node, std::string_view terminator) {
  if (node.level < 10)
    *out++ = static_cast<char>('0' + node.level);
  else
    out = std::to_chars(out, out + 3, node.level).ptr;
  if (node.xref.has_value()) {
    *out++ = ' ';
    out = put(out, node.xref.view());
  }
  *out++ = ' ';
  out = put(out, node.tag.view());
  if (node.value.has_value()) {
    *out++ = ' ';
    out = put(out, node.value.view());
  }
  out = put(out, terminator);
  for (const Node& child : node.children) out = put_node(out, child, terminator);
  return out;
}

}  // namespace

void write_node(const Node& node, std::string_view terminator, std::string& out) {
  const std::size_t start = out.size();
  const std::size_t size = written_size(node, terminator.size());
  out.resize_and_overwrite(start + size, [&](char* data, std::size_t) {
    put_node(data + start, node, terminator);
    return start + size;
  });
}

std::string write_gedcom(const Document& document) {
  const std::string_view terminator = document.lf_only ? "\n" : "\r\n";
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string text;
  if (document.bom) text = kByteOrderMark;
  // Each record's size first, then each is written at its place in a text
  // allocated once; both passes run on every processor for a large tree.
  const std::size_t count = document.records.size();
  std::vector<std::size_t> ends(count);
  base::parallel_ranges(count, kRecordsPerWrite, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) ends[i] = written_size(*document.records[i], terminator.size());
  });
  const std::size_t first = text.size();
  std::size_t size = first;
  for (std::size_t& end : ends) end = size += end;
  text.resize_and_overwrite(size, [&](char* data, std::size_t) {
    base::parallel_ranges(count, kRecordsPerWrite, [&](std::size_t, std::size_t begin, std::size_t end) {
      char* out = data + (begin == 0 ? first : ends[begin - 1]);
      for (std::size_t i = begin; i < end; ++i) out = put_node(out, *document.records[i], terminator);
    });
    return size;
  });
  // Without a final line end the last terminator is cut off again.
  if (!document.final_newline && !document.records.empty()) text.resize(text.size() - terminator.size());
  // UTF-16 documents are written as UTF-8 too: the program writes no UTF-16.
  if (document.encoding == TextEncoding::Windows1252) return encode_windows1252(text);
  return text;
}

}  // namespace virelda::gedcom
