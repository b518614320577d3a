#pragma once
// Reads an SVG text with libxml2, which refuses anything not well-formed, and
// lists its elements in document order with their attributes and text.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virelda::testing {

struct SvgElement {
  std::string name;
  std::string namespace_uri;
  std::map<std::string, std::string> attributes;
  std::string text;  // entities decoded, children's text included

  [[nodiscard]] std::string attr(const std::string& key) const {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string("(absent)") : found->second;
  }
};

namespace detail {

inline std::string xml_string(const xmlChar* text) {
  return text == nullptr ? "" : reinterpret_cast<const char*>(text);
}

inline void collect_elements(xmlNode* node, std::vector<SvgElement>& out) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    SvgElement element;
    element.name = xml_string(node->name);
    if (node->ns != nullptr) element.namespace_uri = xml_string(node->ns->href);
    for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
      xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
      element.attributes[xml_string(attribute->name)] = xml_string(value);
      xmlFree(value);
    }
    xmlChar* content = xmlNodeGetContent(node);
    element.text = xml_string(content);
    xmlFree(content);
    out.push_back(std::move(element));
    collect_elements(node->children, out);
  }
}

}  // namespace detail

// Nothing when the text is not well-formed XML.
inline std::optional<std::vector<SvgElement>> svg_elements(std::string_view svg) {
  xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "map.svg", "UTF-8", XML_PARSE_NONET);
  if (doc == nullptr) return std::nullopt;
  std::vector<SvgElement> elements;
  detail::collect_elements(xmlDocGetRootElement(doc), elements);
  xmlFreeDoc(doc);
  return elements;
}

// The elements of one name that carry the given attribute value.
inline std::vector<SvgElement> elements_where(const std::vector<SvgElement>& elements, std::string_view name,
                                              const std::string& key = "", std::string_view value = "") {
  std::vector<SvgElement> found;
  std::copy_if(elements.begin(), elements.end(), std::back_inserter(found),
               [&](const SvgElement& e) { return e.name == name && (key.empty() || e.attr(key) == value); });
  return found;
}

}  // namespace virelda::testing
