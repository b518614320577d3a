#include "pdf/report_template.hpp"

#include <string>

#include "pdf/template_files.hpp"

namespace virelda::pdf {

std::string_view report_template() {
  static const std::string text = std::string(base::embedded_text(template_files(), "photo_with_legend.typ")) +
                                  std::string(base::embedded_text(template_files(), "report.typ"));
  return text;
}

}  // namespace virelda::pdf
