/*
 * Holds the whole layout of a letter as one Typst source text and hands it out unchanged. The text
 * first sets page, fonts and helper functions, then places the covering letter, title, kinship
 * part, persons and photos in that order, each drawn from the dictionary `d`. Parts that may be
 * absent are tested against `none` or by their length, so the same source serves a letter with a
 * covering page and one without. Pictures are named by the inputs, and those names must match
 * files given to the engine together with this text.
 */
#include "letters/letter_template.hpp"

namespace virelda::letters {

namespace {

// `letter`, `kin`, `svg` and `portrait` must be present even when empty, as `none`: Typst stops
// with an error on a missing key. With an `svg` the drawing is shown at `width` millimetres;
// otherwise `top`, `left` and `right` are needed, and the last box of each column is highlighted.
// `plain` turns "a\nb\n\nc" into a block of a and b, a 0.7em gap and a block of c; the last block
// needs the check after the loop because no blank line closes it. Unbreakable blocks keep a
// question or photo together with its three answer lines.
constexpr std::string_view kTemplate =
    R"typst(// The enclosure to a question to the family: (the letter,) what is already
// known, how we are related, the questions with room for an answer, and
// photos with a question. Set large and calm: the reader is often elderly.
//
// Fonts: Libertinus Serif covers Latin, Greek and Cyrillic. Chinese, Hindi,
// Arabic and Bengali fall back to the Windows faces of the list, and where
// those are missing to the Noto faces that stand in for them. Arabic is set
// right to left because of its language alone.
#let d = sys.inputs
#let brown = rgb("#6b5d45")
#let rule-colour = rgb("#c9bca3")
#let box-colour = rgb("#8a7a5c")

#set page(
  paper: "a4",
  margin: (left: 20mm, right: 20mm, top: 18mm, bottom: 20mm),
  footer: grid(
    columns: (1fr, auto),
    column-gutter: 6mm,
    align: bottom,
    text(size: 9.5pt, fill: brown)[#d.contact],
    text(size: 7pt, fill: luma(170))[#d.watermark],
  ),
)
#set text(
  font: ("Libertinus Serif", "Segoe UI", "Nirmala UI", "Microsoft YaHei",
         "Noto Sans Arabic", "Noto Sans Devanagari", "Noto Sans Bengali", "Noto Sans CJK SC"),
  size: 12pt,
  lang: d.lang,
  // Each line as high as its faces reach, so that the tall marks of Arabic,
  // Devanagari and Bengali and the descenders of a large heading keep clear
  // of the next line; the leading then adds the room between.
  top-edge: "ascender",
  bottom-edge: "descender",
)
#set par(leading: 0.25em)

// Typed text: the lines up to a blank line make a paragraph, set as far apart
// as the lines the paragraph wraps itself; each blank line is a gap.
#let joined(list) = list.map(line => [#line]).join(linebreak())
#let plain(body) = {
  let lines = ()
  for line in body.split("\n") {
    if line.trim() == "" {
      if lines.len() > 0 { block(above: 0.35em, below: 0.35em, joined(lines)) }
      lines = ()
      v(0.7em)
    } else {
      lines.push(line)
    }
  }
  if lines.len() > 0 { block(above: 0.35em, below: 0.35em, joined(lines)) }
}
#let lines(list) = if list.len() > 0 { block(above: 0.2em, below: 0.2em, joined(list)) }
#let section(label) = block(below: 0pt, text(size: 13.5pt, weight: "bold")[#label])
#let answer-lines = for _ in range(3) {
  v(8mm)
  line(length: 100%, stroke: 0.5pt + rule-colour)
}
#let kin-box(b, width, high) = block(
  width: width,
  radius: 3pt,
  inset: (x: 6pt, y: 5pt),
  stroke: (if high { 1.3pt } else { 0.6pt }) + box-colour,
  fill: if high { rgb("#f4ecd9") } else { white },
  align(center, {
    text(size: 11pt, weight: "bold")[#b.name]
    if b.note != "" {
      linebreak()
      text(size: 9.5pt, fill: brown)[#b.note]
    }
  }),
)
#let kin-column(boxes) = for (i, b) in boxes.enumerate() {
  v(1.2mm)
  align(center, text(size: 11pt, fill: box-colour)[↓])
  v(1.2mm)
  align(center, kin-box(b, 66mm, i == boxes.len() - 1))
}

#if d.letter != none {
  let l = d.letter
  grid(columns: (1fr, auto), lines(l.sender), text(fill: brown)[#l.date])
  v(14mm)
  lines(l.recipient)
  v(12mm)
  plain(l.body)
  pagebreak()
}

#block(below: 0pt, text(size: 21pt, weight: "bold")[#d.title])
#v(1mm)
#block(below: 0pt, text(size: 11pt, fill: brown)[#d.subtitle])
#v(3mm)

#if d.kin != none {
  let k = d.kin
  block(breakable: false, above: 8mm, {
    section(d.labels.kin)
    v(2mm)
    if k.svg != none {
      align(center, image(k.svg, width: k.width * 1mm))
    } else {
      align(center, kin-box(k.top, 110mm, false))
      grid(columns: (1fr, 1fr), align: center + top, kin-column(k.left), kin-column(k.right))
    }
    if k.caption != "" {
      v(2mm)
      align(center, emph[#k.caption])
    }
  })
}

#let many = d.persons.len() > 1
#for p in d.persons {
  block(breakable: false, above: 9mm, {
    if many {
      block(below: 0pt, text(size: 16pt, weight: "bold")[#p.title])
      v(2mm)
    }
    let facts = {
      section(d.labels.facts)
      v(1mm)
      table(
        columns: (auto, 1fr),
        stroke: none,
        column-gutter: 6mm,
        inset: (x: 0pt, y: 4pt),
        ..p.facts.map(f => (
          text(fill: brown)[#f.label],
          if f.value == "" { text(weight: "bold", fill: rgb("#b26a00"))[?] } else [#f.value],
        )).flatten(),
      )
    }
    if p.portrait != none {
      grid(columns: (if many { 32mm } else { 46mm }, 1fr), column-gutter: 8mm, image(p.portrait, width: 100%), facts)
    } else {
      facts
    }
  })
  if p.questions.len() > 0 {
    v(4mm)
    section(d.labels.questions)
    for q in p.questions {
      block(breakable: false, above: 5mm, {
        grid(columns: (7mm, 1fr), text(weight: "bold")[#str(q.n).], [#q.text])
        answer-lines
      })
    }
  }
}

#if d.asked {
  v(4mm)
  text(size: 10.5pt, fill: brown)[#d.labels.answer]
}

#for ph in d.photos {
  block(breakable: false, above: 9mm, {
    section(d.labels.photos)
    v(2mm)
    align(center, image(ph.file, width: 100%, height: 120mm, fit: "contain"))
    v(2mm)
    align(center, text(size: 12pt)[#ph.caption])
    answer-lines
  })
}
)typst";

}  // namespace

// The view points at a string literal, so it stays valid for the life of the program and callers
// need not copy it. The raw string ends only at its own "typst" delimiter, so quotes and brackets
// inside need no escaping.
std::string_view letter_template() { return kTemplate; }

}  // namespace virelda::letters
