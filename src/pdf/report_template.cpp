/*
 * Holds the report's page layout as Typst source and hands it out joined to the markup that sets a
 * photo beside its legend. Control in the markup runs from top to bottom: it reads the inputs,
 * sets up the portrait pages and prints the text section by section if the text is wanted. It then
 * turns the pages to landscape when there is at least one chart, map or family photo, and draws
 * those, with the place lists between map and photos. Pictures are loaded by name, counting from
 * "chart_0.svg", so the files given to the typesetter must carry those same names.
 */
#include "pdf/report_template.hpp"

#include <string>

#include "pdf/photo_legend_markup.hpp"

namespace virelda::pdf {

namespace {

// Written in what Typst 0.14 and 0.15 share. The inputs arrive decoded with
// their own types (see tools/typst/typeset.mjs).
constexpr std::string_view kReportTemplate = R"typst(#let inp = sys.inputs
#let labels = inp.labels
#let graphic-count = inp.chart_pages + inp.map_pages + inp.families.len()

#let page-footer = context grid(
  columns: (1fr, 1fr),
  align(left, text(size: 7pt, fill: gray, inp.watermark)),
  // A document cut for a preview does not know its page count.
  align(right, text(size: 8pt, fill: gray, counter(page).display(if inp.at("cut", default: false) { "1" } else { "1 / 1" }, both: true))),
)

#set document(title: inp.title)
#set text(font: "Libertinus Serif", size: 10pt, lang: inp.lang)
#set par(justify: false)
#set page(
  paper: "a4",
  margin: (left: 20mm, right: 20mm, top: 18mm, bottom: 18mm),
  header: align(right, text(size: 8pt, fill: gray, inp.title)),
  footer: page-footer,
)

#show heading.where(level: 1): it => block(below: 6mm, text(size: 18pt, it.body))
#show heading.where(level: 2): it => block(above: 6mm, below: 3mm, {
  text(size: 12pt, fill: rgb("#5a4a2f"), it.body)
  line(length: 100%, stroke: 0.4pt + rgb("#c9bfae"))
})

#let filled(entry, key) = key in entry and entry.at(key) != ""
#let number-text(number) = text(size: 9pt, weight: "bold", fill: gray, number)

// The number column is as wide as the document's widest number, so that a
// deep parenteel number never runs into the name. Digits are all as wide, a
// point about half a digit: the widest number is measured alone.
#let numbers = inp.generations.map(section => section.persons.map(p => p.number)).flatten()
#let widest-number = numbers.fold("", (widest, n) => {
  let size = n => n.len() * 2 - n.matches(".").len()
  if size(n) > size(widest) { n } else { widest }
})

#let person-name(p) = {
  let parts = ()
  if p.surname != "" { parts.push(text(weight: "bold", upper(p.surname))) }
  if p.given != "" { parts.push(p.given) }
  if filled(p, "suffix") { parts.push(p.suffix) }
  parts.join(" ")
}

#let person-block(p, number-width) = block(breakable: false, inset: (left: 2mm), below: 2.5mm, grid(
  columns: (number-width, 1fr),
  column-gutter: 2mm,
  number-text(p.number),
  {
    person-name(p)
    linebreak()
    if filled(p, "parents") {
      text(size: 9pt, fill: rgb("#555"), labels.child_of + " " + p.parents)
      linebreak()
    }
    if p.birth != "" {
      sym.ast.basic + " " + p.birth
      linebreak()
    }
    // One marriage a line.
    for marriage in p.marriage.split("\n").filter(m => m != "") {
      sym.infinity + " " + marriage
      linebreak()
    }
    if p.death != "" {
      sym.dagger + " " + p.death
      linebreak()
    }
    if filled(p, "children") {
      text(size: 9pt, fill: rgb("#555"), labels.children + " " + p.children)
      linebreak()
    }
    for note in p.notes {
      text(size: 9pt, style: "italic", fill: rgb("#444"), note)
      linebreak()
    }
  },
))

#let full-picture(name) = image(name, width: 100%, height: 100%, fit: "contain")

#if inp.text {
  heading(level: 1, inp.title)
  context {
    let number-width = calc.max(8mm, measure(number-text(widest-number)).width)
    for section in inp.generations {
      heading(level: 2, section.label)
      for p in section.persons { person-block(p, number-width) }
    }
  }
}

#set page(
  paper: "a4",
  flipped: true,
  margin: (left: 12mm, right: 12mm, top: 12mm, bottom: 14mm),
  header: none,
) if graphic-count > 0

#for i in range(inp.chart_pages) {
  pagebreak(weak: true)
  full-picture("chart_" + str(i) + ".svg")
}

#for _ in range(inp.map_pages) {
  pagebreak(weak: true)
  full-picture("map.svg")
}

#if inp.map_lists.len() > 0 {
  page(
    paper: "a4",
    flipped: false,
    margin: (left: 18mm, right: 18mm, top: 16mm, bottom: 16mm),
    header: none,
  )[
    #set text(size: 9pt)
    #block(below: 4mm, text(size: 16pt, weight: "bold", labels.places))
    #columns(2, gutter: 8mm)[
      #for list in inp.map_lists {
        block(breakable: false, above: 4mm, below: 2mm, {
          box(baseline: 10%, circle(radius: 1.5mm, fill: rgb(list.color), stroke: none))
          h(1.5mm)
          text(size: 11pt, weight: "bold", fill: rgb("#5a4a2f"), list.label)
          text(fill: gray, " (" + str(list.persons.len()) + ")")
        })
        for entry in list.persons {
          block(breakable: false, below: 1.2mm, {
            box(text(weight: "bold", entry.name) + " " + text(size: 8pt, fill: gray, entry.years))
            linebreak()
            h(3mm)
            text(size: 8pt, entry.place)
            if entry.date != "" { text(size: 8pt, fill: gray, " · " + entry.date) }
          })
        }
      }
    ]
  ]
}

#for family in inp.families {
  pagebreak(weak: true)
  block(below: 3mm, text(size: 16pt, weight: "bold", family.title) + h(1em) + text(size: 9pt, fill: gray, family.subtitle))
  photo-with-legend(family.file, 152mm, family.legend, family.notes)
}
)typst";

}  // namespace

// The inputs have to keep step with the markup. A key read with a dot, such as `number`, `birth`
// or `notes` of a person, stops the typesetting when it is absent, while `suffix`, `parents` and
// `children` go through `filled` and may be missing or empty. `generations` is needed even when
// the text is switched off, since the widest number is sought before that test. There a number
// scores two for each character less one for each point: "1.2.3" gets 10 - 2 = 8 and beats "123"
// with 6.
std::string_view report_template() {
  // The shared piece stands first because a Typst binding must be made before the place that uses
  // it, and the report calls `photo-with-legend` in its last loop without defining it. Nothing is
  // put between the two pieces, so the first one has to end where a new statement can begin.
  static const std::string text = std::string(kPhotoWithLegendMarkup) + std::string(kReportTemplate);
  // The view points into the static string, which is built once, on the first call, and lives
  // until the program ends; a local without `static` would leave the caller with a dangling view.
  return text;
}

}  // namespace virelda::pdf
