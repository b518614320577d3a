#include "package/viewer_page.hpp"

#include "package/template_files.hpp"

namespace virelda::package {

std::string_view viewer_page_template() { return base::embedded_text(template_files(), "viewer_page.html"); }

}  // namespace virelda::package
