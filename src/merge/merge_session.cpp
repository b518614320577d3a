/*
 * Words the findings at the moment they are shown, so that what is stored stays independent of the
 * user's language.
 */
#include "merge/merge_session.hpp"

namespace virelda::merge {

std::string shown_label(const DroppedTag& dropped) { return base::tr_args(dropped.label, {{"tag", dropped.tag}}); }

std::vector<std::string> shown_warnings(const MergeFindings& findings) {
  std::vector<std::string> warnings;
  // One slot extra for the line on ambiguous persons, which is made here and not stored among the
  // warnings.
  warnings.reserve(findings.warnings.size() + 1);
  for (const store::LoadFinding& warning : findings.warnings) warnings.push_back(store::shown_finding(warning));
  if (findings.stats.ambiguous > 0) {
    warnings.push_back(base::tr_plural(findings.stats.ambiguous,
                                       "{n} persoon kon niet met zekerheid gekoppeld worden; kies zelf.",
                                       "{n} personen konden niet met zekerheid gekoppeld worden; kies zelf."));
  }
  return warnings;
}

std::string shown_program(const MergeFindings& findings) {
  // Only the exact placeholder is translated; a program name from the header passes unchanged.
  return findings.program == kUnknownProgram ? base::tr(kUnknownProgram) : findings.program;
}

}  // namespace virelda::merge
