/*
 * Runs each photo edit on the project's document inside an EditStep, opened before the edit and
 * committed after it. A refused phase change returns its reason without reaching the commit.
 */
#include "app/media_edits.hpp"

#include "app/app_state.hpp"
#include "base/texts.hpp"
#include "gedcom/media_links.hpp"

namespace virelda::app {

std::expected<void, std::string> change_media_phase(store::Project& project, std::string_view obje,
                                                    std::string_view phase) {
  const gedcom::Record* media = gedcom::find_record(project.doc.records, obje);
  // An `obje` that names a record of another kind is refused just like an unknown one, before a
  // step is opened.
  if (media == nullptr || (*media)->tag != "OBJE") return std::unexpected(std::string(kMediaNotFound));
  EditStep step(project);
  if (!gedcom::assign_media_phase(project.doc, obje, phase)) {
    return std::unexpected(base::tr_args(kUnknownPhase, {{"fase", phase}}));
  }
  step.commit_if_changed();
  return {};
}

void choose_primary_media(store::Project& project, std::string_view owner, std::string_view obje) {
  EditStep step(project);
  gedcom::mark_primary_media(project.doc, owner, obje);
  step.commit_if_changed();
}

}  // namespace virelda::app
