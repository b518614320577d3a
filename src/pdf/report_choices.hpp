#pragma once
// The choices of a report that its options carry as texts: which way the
// report goes from its root ("up": the kwartierstaat of the ancestors,
// "down": the parenteel of the descendants) and how a box chart is laid on
// pages ("fit": scaled onto one page where it reads, "tile": spread at full
// size). Each is read once, with the options; any other text is refused
// there, so no step below has a policy of its own for it.

#include <array>
#include <span>

#include "app/json_args.hpp"

namespace virelda::pdf {

enum class ReportDirection { Up, Down };
enum class PageMode { Fit, Tile };

inline constexpr std::array<app::TextChoice<ReportDirection>, 2> kReportDirections{
    {{"up", ReportDirection::Up}, {"down", ReportDirection::Down}}};
inline constexpr std::array<app::TextChoice<PageMode>, 2> kPageModes{
    {{"fit", PageMode::Fit}, {"tile", PageMode::Tile}}};

constexpr std::span<const app::TextChoice<ReportDirection>> text_choices(ReportDirection*) { return kReportDirections; }
constexpr std::span<const app::TextChoice<PageMode>> text_choices(PageMode*) { return kPageModes; }

}  // namespace virelda::pdf
