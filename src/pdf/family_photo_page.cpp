#include "pdf/family_photo_page.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "base/svg_text.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/date_words.hpp"
#include "gedcom/node.hpp"
#include "media/image_decode.hpp"
#include "media/image_encode.hpp"
#include "media/image_scale.hpp"

namespace virelda::pdf {

void to_json(app::json& out, const LegendEntry& entry) {
  out = app::json::object();
  out["n"] = entry.n;
  out["surname"] = entry.surname;
  out["given"] = entry.given;
  out["years"] = entry.years;
}

namespace {

// The last word of a date text. The phrase of an interpreted date, "INT 4 JUN
// 1700 (on the gravestone)", or a date that is only a phrase, holds no year.
std::string_view last_word(std::string_view text) {
  if (const std::size_t open = text.find('(');
      open != std::string_view::npos && text.find(')', open) != std::string_view::npos)
    text = text.substr(0, open);
  const auto words = base::split_unicode_words(text);
  return words.empty() ? std::string_view{} : words.back();
}

// A label or frame on the photo, in photo pixels.
struct Box {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

// Boxes that only touch do not overlap.
bool overlaps(const Box& one, const Box& other) {
  return one.left < other.left + other.width && other.left < one.left + one.width &&
         one.top < other.top + other.height && other.top < one.top + one.height;
}

Box frame_of(const media::Rect& rect) {
  return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
          static_cast<float>(rect.h)};
}

// The sizes of the frames and labels, all proportional to the photo's longer
// side so that they print alike on every photo.
struct LabelGeometry {
  float unit = 0;    // frame line and corner radius
  float number = 0;  // font size of the label's number
  float width = 0;
  float height = 0;
  float gap = 0;
  float stroke = 0;

  LabelGeometry(float photo_w, float photo_h) {
    unit = std::max(photo_w, photo_h) / 350.0F;
    if (unit < 2.0F) unit = 2.0F;
    number = 7.5F * unit;
    width = 1.6F * number;
    height = 1.3F * number;
    gap = 0.15F * height;
    stroke = 0.4F * unit;
  }
};

// Where the label of the frame `f` goes: the first free place around the
// frame that lies on the photo, else the corner inside the frame that covers
// the fewest other frames and labels.
Box place_label(const Box& f, const LabelGeometry& g, float photo_w, float photo_h, std::span<const Box> others,
                std::span<const Box> placed) {
  const float a = g.width;
  const float b = g.height;
  const float above = (f.top - b) - g.gap;
  const float below = (f.top + f.height) + g.gap;
  const float centre = (f.left + f.width * 0.5F) - a * 0.5F;
  const float flush_right = (f.left + f.width) - a;
  const float left_of = (f.left - a) - g.gap;
  const float right_of = (f.left + f.width) + g.gap;
  const float bottoms_flush = (f.top + f.height) - b;
  const std::array<Box, 10> outside = {{
      {f.left, above, a, b},
      {centre, above, a, b},
      {flush_right, above, a, b},
      {f.left, below, a, b},
      {centre, below, a, b},
      {flush_right, below, a, b},
      {left_of, f.top, a, b},
      {right_of, f.top, a, b},
      {left_of, bottoms_flush, a, b},
      {right_of, bottoms_flush, a, b},
  }};
  const auto overlap_count = [&](const Box& box) {
    const auto hits = [&box](const Box& other) { return overlaps(box, other); };
    return std::ranges::count_if(others, hits) + std::ranges::count_if(placed, hits);
  };
  for (const Box& box : outside) {
    const bool on_photo = box.left >= 0 && box.top >= 0 && box.left + a <= photo_w && box.top + b <= photo_h;
    if (on_photo && overlap_count(box) == 0) return box;
  }
  const std::array<Box, 4> corners = {{
      {f.left, f.top, a, b},
      {flush_right, f.top, a, b},
      {f.left, bottoms_flush, a, b},
      {flush_right, bottoms_flush, a, b},
  }};
  // min_element keeps the first of equal counts.
  return *std::ranges::min_element(corners, {}, overlap_count);
}

// The frames, then the numbered labels, of the tags in order.
void append_tags(std::string& svg, std::span<const media::PhotoTag> tags, float photo_w, float photo_h) {
  const LabelGeometry g(photo_w, photo_h);
  for (const auto& tag : tags) {
    const Box f = frame_of(tag.rect);
    base::append_svg(svg, R"(<rect x=")", f.left, R"(" y=")", f.top, R"(" width=")", f.width, R"(" height=")", f.height,
                     R"(" fill="none" stroke="#f4d67a" stroke-width=")", g.unit, R"(" rx=")", g.unit, R"("/>)");
  }
  std::vector<Box> placed;
  std::vector<Box> others;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    others.clear();
    for (const auto& other : tags) {
      if (other.rect != tags[i].rect) others.push_back(frame_of(other.rect));
    }
    const Box label = place_label(frame_of(tags[i].rect), g, photo_w, photo_h, others, placed);
    placed.push_back(label);
    base::append_svg(svg, R"(<rect x=")", label.left, R"(" y=")", label.top, R"(" width=")", g.width, R"(" height=")",
                     g.height, R"(" fill="#f4d67a" stroke="#333" stroke-width=")", g.stroke, R"("/><text x=")",
                     g.width * 0.5F + label.left, R"(" y=")", g.number + label.top, R"(" font-size=")", g.number,
                     R"(" font-weight="bold" font-family="Libertinus Serif, serif" text-anchor="middle">)",
                     std::to_string(i + 1), "</text>");
  }
}

// "data:image/jpeg;base64,…" of the photo reduced to fit the embedding limit,
// in 8-bit RGB with any alpha dropped.
std::expected<std::string, std::string> embedded_photo(const media::DecodedImage& image) {
  // Dropping the alpha first lets the reduction average the stored colours as
  // they will be shown, rather than weighting them by a transparency that the
  // JPEG cannot keep.
  const auto reduced = media::shrink_to_fit(media::to_rgb8(image), kFamilyPhotoMaxSide, media::ScaleFilter::Box);
  auto jpeg = media::encode_jpeg(reduced, kFamilyPhotoJpegQuality);
  if (!jpeg) return std::unexpected(std::move(jpeg.error()));
  return media::data_url("image/jpeg", *jpeg);
}

app::json legend_of(std::span<const media::PhotoTag> tags) {
  app::json legend = app::json::array();
  std::int64_t n = 0;
  for (const auto& tag : tags) {
    legend.push_back(
        LegendEntry{++n, tag.person.surname, tag.person.given, legend_years(tag.person.birth, tag.person.death)});
  }
  return legend;
}

// The tags as the persons stand on the photo, from left to right by the
// middle of their frames; frames one above the other keep their order.
std::vector<media::PhotoTag> left_to_right(std::vector<media::PhotoTag> tags) {
  const auto middle = [](const media::PhotoTag& tag) { return std::uint64_t{tag.rect.x} * 2 + tag.rect.w; };
  std::ranges::stable_sort(tags, {}, middle);
  return tags;
}

// The name of the photo's file without its folders and its extension.
std::string_view file_stem(std::string_view file) {
  if (const std::size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  return file.substr(0, file.rfind('.'));
}

// The photo's own title; else, and in place of the name of its file, which
// is the title a photo taken in gets, the family names of those on it, the
// most borne first: "Familie Kennedy", "Familie Kennedy en Fitzgerald".
std::string page_title(const media::FamilyPhotoInfo& info, std::span<const media::PhotoTag> tags) {
  const std::string_view title = gedcom::trim_unicode(info.title);
  if (!title.empty() && title != file_stem(info.file)) return std::string(title);
  std::vector<std::pair<std::string, std::size_t>> borne;  // in the order met
  for (const media::PhotoTag& tag : tags) {
    const std::string surname(gedcom::trim_unicode(tag.person.surname));
    if (surname.empty()) continue;
    const auto known = std::ranges::find(borne, surname, &std::pair<std::string, std::size_t>::first);
    if (known == borne.end()) {
      borne.emplace_back(surname, 1);
    } else {
      ++known->second;
    }
  }
  std::ranges::stable_sort(borne, std::greater<>(), &std::pair<std::string, std::size_t>::second);
  if (borne.empty()) return base::tr("Familiefoto");
  std::string names = borne.front().first;
  for (std::size_t i = 1; i < borne.size(); ++i) {
    names += i + 1 == borne.size() ? base::tr(" en ") : ", ";
    names += borne[i].first;
  }
  return base::tr_args("Familie {namen}", {{"namen", names}});
}

}  // namespace

std::string legend_years(std::string_view birth, std::string_view death) {
  std::string years(last_word(birth));
  if (const auto died = last_word(death); !died.empty()) {
    years += "–";
    years += died;
  }
  return years;
}

std::string family_photo_subtitle(const media::FamilyPhotoInfo& info) {
  std::string date;
  const auto& estimate = info.estimate;
  if (!info.date.empty()) {
    date = gedcom::worded_date(info.date);
  } else if (estimate.from && estimate.to) {
    date = base::tr_args("vermoedelijk tussen {a} en {b}",
                         {{"a", std::to_string(*estimate.from)}, {"b", std::to_string(*estimate.to)}});
  } else if (estimate.from) {
    date = base::tr_args("na {a}", {{"a", std::to_string(*estimate.from)}});
  }
  std::string persons = base::tr_plural(info.tags.size(), "{n} persoon", "{n} personen");
  return date.empty() ? persons : date + " · " + persons;
}

std::expected<FamilyPhotoPage, std::string> family_photo_svg(const media::FamilyPhotoInfo& info) {
  auto image = media::load_image_cached(info.path);
  if (!image) return std::unexpected(std::move(image.error()));
  const auto photo_w = static_cast<float>((*image)->width());
  const auto photo_h = static_cast<float>((*image)->height());
  auto href = embedded_photo(**image);
  if (!href) return std::unexpected(std::move(href.error()));

  const std::vector<media::PhotoTag> tags = left_to_right(info.tags);
  FamilyPhotoPage page;
  std::string& svg = page.svg;
  base::append_svg(svg, R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )", photo_w, " ", photo_h,
                   R"(" width=")", photo_w, R"(" height=")", photo_h, R"("><image href=")", *href,
                   R"(" x="0" y="0" width=")", photo_w, R"(" height=")", photo_h, R"(" preserveAspectRatio="none"/>)");
  append_tags(svg, tags, photo_w, photo_h);
  svg += "</svg>";

  page.inputs = app::json::object();
  page.inputs["title"] = page_title(info, tags);
  page.inputs["subtitle"] = family_photo_subtitle(info);
  page.inputs["legend"] = legend_of(tags);
  page.inputs["notes"] = info.file;
  return page;
}

}  // namespace virelda::pdf
