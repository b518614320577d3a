/*
 * Holds a whole HTML page as one raw string constant and hands it out unchanged. In the browser
 * its script parses the JSON, indexes persons, families and photographs by id, and prepares the
 * sorted order, search text and entry markup that renderList filters on each input. The location
 * hash is the only navigation state: route turns it into the photographs, a person or the home
 * view and then marks the matching entry. renderList therefore runs before the first route, which
 * needs the entries in place. With no hash and a known root, setting the hash fires hashchange,
 * which calls route.
 */
#include "package/viewer_page.hpp"

namespace virelda::package {

namespace {

// The page as the browser reads it, with its two placeholders. Its script
// reads the data element once and builds every view from it.
constexpr std::string_view kViewerPage = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="Quillmar Virelda">
<title>__TITLE__</title>
<style>
:root{--bg:#faf8f4;--panel:#ffffff;--ink:#2b2620;--muted:#7a6f60;--line:#e4ddd0;--accent:#8a5a2b;--accent-soft:#f3e9dc;--tag:#f4d67a}
@media (prefers-color-scheme:dark){:root{--bg:#1b1916;--panel:#24211d;--ink:#ece6dc;--muted:#a39886;--line:#3a352e;--accent:#e0a86a;--accent-soft:#3a2f22;--tag:#d9b95a}}
*,*::before,*::after{box-sizing:border-box}
html,body{height:100%}
body{margin:0;font:15px/1.5 Georgia,"Libertinus Serif",serif;background:var(--bg);color:var(--ink);display:flex;flex-direction:column}
a{color:var(--accent);text-decoration:none}
a:hover{text-decoration:underline}
header{display:flex;flex-wrap:wrap;align-items:center;gap:1rem;padding:.6rem 1rem;border-bottom:1px solid var(--line);background:var(--panel)}
h1{font-size:1.15rem;margin:0;flex:1;min-width:12rem}
#q{font:inherit;padding:.35rem .6rem;border:1px solid var(--line);border-radius:6px;width:16rem;max-width:100%;background:var(--bg);color:var(--ink)}
main{flex:1;min-height:0;display:grid;grid-template-columns:minmax(220px,300px) 1fr}
#list{overflow-y:auto;border-right:1px solid var(--line);padding:.4rem 0;background:var(--panel)}
#list a{display:block;padding:.12rem .9rem;color:var(--ink)}
#list a.on{background:var(--accent-soft)}
.blk{content-visibility:auto;contain-intrinsic-size:auto 5400px}
.sn{font-size:.75rem;letter-spacing:.05em;text-transform:uppercase;color:var(--muted);padding:.6rem .9rem .1rem}
.yr{color:var(--muted);font-size:.85em}
.muted{color:var(--muted)}
#view{overflow-y:auto;padding:1.2rem 1.6rem 3rem}
.card{background:var(--panel);border:1px solid var(--line);border-radius:10px;padding:1rem 1.2rem;margin-bottom:1rem;max-width:60rem}
.top{display:flex;gap:1.2rem;align-items:flex-start}
.top img{display:block;width:130px;height:160px;object-fit:cover;border-radius:8px;border:1px solid var(--line);background:var(--accent-soft)}
h2{font-size:1.6rem;margin:0 0 .2rem}
h3{font-size:1rem;color:var(--accent);margin:0 0 .5rem}
table{border-collapse:collapse}
td{vertical-align:top;padding:.15rem 1rem .15rem 0}
td:first-child{color:var(--muted);white-space:nowrap}
ul{margin:.2rem 0;padding-left:1.2rem}
.note{white-space:pre-wrap}
.gal{display:flex;flex-wrap:wrap;gap:.6rem}
.gal a{width:120px;text-align:center;font-size:.8rem;color:var(--muted)}
.gal img,.doc{display:block;width:120px;height:120px;border:1px solid var(--line);border-radius:6px;background:var(--accent-soft)}
.gal img{object-fit:cover}
.doc{display:flex;align-items:center;justify-content:center;font-size:1.4rem}
.photo{position:relative;display:inline-block;max-width:100%;line-height:0}
.photo img{display:block;max-width:100%;max-height:70vh;border-radius:6px}
.box{position:absolute;border:2px solid var(--tag);border-radius:3px}
.box span{position:absolute;left:-2px;top:-1.35em;background:var(--tag);color:#222;font:bold .75rem/1.2 sans-serif;padding:0 .3em;border-radius:2px}
.box.me{border-width:3px;box-shadow:0 0 0 2px rgba(0,0,0,0.35)}
.legend{columns:2;font-size:.9rem}
.chips{display:flex;flex-wrap:wrap;gap:.3rem .8rem}
footer{font-size:.75rem;color:var(--muted);padding:.3rem 1rem;border-top:1px solid var(--line);background:var(--panel)}
[hidden]{display:none!important}
@media (max-width:720px){main{grid-template-columns:1fr;grid-template-rows:35vh 1fr}#list{border-right:0;border-bottom:1px solid var(--line)}#view{padding:1rem}.top{flex-direction:column}.legend{columns:1}}
</style>
</head>
<body>
<header><h1><a id="home" href="#"></a></h1><a id="fotolink" href="#fotos" hidden></a><input id="q" type="search" autocomplete="off"></header>
<main><nav id="list"></nav><article id="view"></article></main>
<footer id="foot"></footer>
<script id="data" type="application/json">__DATA__</script>
<script>
"use strict";
(function () {
  var D = JSON.parse(document.getElementById("data").textContent);
  var NL = D.lang === "nl";
  // The page's words come with the data, in the language of the export; a
  // count is a pair of the singular and the plural.
  var L = D.labels;
  function counted(n, forms) { return forms[n === 1 ? 0 : 1].replace("{n}", n); }
  document.documentElement.lang = NL ? "nl" : "en";

  // Lookups by id go through maps, so an id such as "constructor" is only an id.
  var persons = new Map(), fams = new Map(), inGroup = new Map();
  D.persons.forEach(function (p) { persons.set(p.id, p); });
  D.fams.forEach(function (f) { fams.set(f.id, f); });
  D.groups.forEach(function (g) {
    g.tags.forEach(function (t) {
      var list = inGroup.get(t[0]);
      if (!list) inGroup.set(t[0], list = []);
      if (list[list.length - 1] !== g) list.push(g);  // one card per photograph, however often tagged
    });
  });

  var homeLink = document.getElementById("home"), fotolink = document.getElementById("fotolink");
  var box = document.getElementById("q"), list = document.getElementById("list"), view = document.getElementById("view");
  var ENTITIES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;" };
  function esc(text) { return String(text).replace(/[&<>"]/g, function (c) { return ENTITIES[c]; }); }
  function fold(text) { return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase(); }
  function target(id) { return "#" + esc(encodeURIComponent(id)); }
  function mediaUrl(path) { return esc(String(path).split("/").map(encodeURIComponent).join("/")); }
  function muted(text) { return "<span class=\"muted\">" + text + "</span>"; }
  function given(p) { return [p.g, p.sf].filter(Boolean).join(" "); }
  function name(p) {
    var text = ((p.s ? p.s.toUpperCase() + " " : "") + given(p)).trim();
    return text || L.nameless;
  }
  function years(p) {
    if (p.by == null && p.dy == null) return "";
    return (p.by == null ? "?" : p.by) + (p.dy == null ? "" : " – " + p.dy);
  }
  function link(id) {
    var p = persons.get(id);
    if (!p) return "";
    return "<a href=\"" + target(id) + "\">" + esc(name(p)) + "</a> <span class=\"yr\">" + years(p) + "</span>";
  }
  function kindLabel(kind) {
    return Object.prototype.hasOwnProperty.call(L.kind, kind) ? L.kind[kind] : esc(kind || "");
  }

  var collator, sameName;
  try { collator = new Intl.Collator(D.lang); } catch (e) { collator = new Intl.Collator(); }
  // Surnames that differ only in case ("Kennedy", "KENNEDY") are one group.
  try { sameName = new Intl.Collator(D.lang, { sensitivity: "accent" }); } catch (e) {
    sameName = new Intl.Collator(undefined, { sensitivity: "accent" });
  }
  // The list order: surname, given names, birth year, then the order of the
  // data. A large tree has few surnames for many persons, so the surnames are
  // compared once each, and persons only within a surname (or within the
  // surnames the collation takes for one).
  var position = new Map(), bySurname = new Map();
  D.persons.forEach(function (p, i) {
    position.set(p, i);
    var group = bySurname.get(p.s);
    if (!group) bySurname.set(p.s, group = []);
    group.push(p);
  });
  function byGiven(a, b) {
    return (a.g === b.g ? 0 : collator.compare(a.g, b.g)) || (a.by || 0) - (b.by || 0) ||
      position.get(a) - position.get(b);
  }
  var surnames = Array.from(bySurname.keys()).sort(collator.compare);
  var order = [];
  for (var i = 0; i < surnames.length;) {
    var same = bySurname.get(surnames[i]);
    for (i += 1; i < surnames.length && sameName.compare(surnames[i - 1], surnames[i]) === 0; i += 1) {
      same = same.concat(bySurname.get(surnames[i]));
    }
    same.sort(byGiven).forEach(function (p) { order.push(p); });
  }
  var searchText = new Map(), entries = new Map();
  order.forEach(function (p) {
    searchText.set(p, fold(name(p) + " " + p.g + " " + p.s));
    entries.set(p, "<a href=\"" + target(p.id) + "\" data-id=\"" + esc(p.id) + "\">" + esc(given(p) || L.nameless) +
      " <span class=\"yr\">" + years(p) + "</span></a>");
  });

  var current = null;
  function markCurrent() {
    list.querySelectorAll("a.on").forEach(function (a) { a.classList.remove("on"); });
    if (current === null) return null;
    var marked = list.querySelectorAll("a[data-id=\"" + CSS.escape(current) + "\"]");
    marked.forEach(function (a) { a.classList.add("on"); });
    return marked[0] || null;
  }

  // The list goes in blocks of entries that the browser lays out only when
  // they come into view, so that a list of many thousands opens at once.
  var BLOCK = 200;
  function renderList() {
    var query = fold(box.value.trim());
    var html = "", heading = null, count = 0;
    order.forEach(function (p) {
      if (query && searchText.get(p).indexOf(query) < 0) return;
      if (count % BLOCK === 0) html += (count ? "</div>" : "") + "<div class=\"blk\">";
      var text = p.s ? p.s.toUpperCase() : "—";
      if (text !== heading) {
        html += "<div class=\"sn\">" + esc(text) + "</div>";
        heading = text;
      }
      html += entries.get(p);
      count += 1;
    });
    list.innerHTML = count ? html + "</div>" : "<div class=\"sn\">" + L.nothing + "</div>";
    markCurrent();
  }

  var chips = null;
  function surnameChips() {
    if (chips === null) {
      var counts = new Map();
      D.persons.forEach(function (p) {
        var key = p.s && p.s.toUpperCase();
        if (key) counts.set(key, (counts.get(key) || 0) + 1);
      });
      chips = Array.from(counts).sort(function (a, b) { return b[1] - a[1]; }).slice(0, 40);
    }
    return chips;
  }

  function home() {
    var html = "<div class=\"card\"><h2>" + esc(D.title) + "</h2><p>" + esc(counted(D.persons.length, L.people)) + ", " +
      esc(counted(D.fams.length, L.families));
    if (D.groups.length) html += ", " + esc(counted(D.groups.length, L.familyPhotos));
    html += ".</p>";
    if (D.root && persons.has(D.root)) html += "<p>" + L.start + " " + link(D.root) + "</p>";
    html += "<p class=\"muted\">" + L.pick + "</p></div>";
    var top = surnameChips();
    if (top.length) {
      html += "<div class=\"card\"><h3>" + L.surnames + "</h3><div class=\"chips\">" + top.map(function (c) {
        return "<a href=\"#\" data-q=\"" + esc(c[0]) + "\">" + esc(c[0]) + " <span class=\"yr\">" + c[1] + "</span></a>";
      }).join("") + "</div></div>";
    }
    return html;
  }

  function parentsOf(p) {
    var found = [];
    p.c.forEach(function (id) {
      var f = fams.get(id);
      if (!f) return;
      [f.h, f.w].forEach(function (x) { if (x && persons.has(x)) found.push(x); });
    });
    return found;
  }
  function row(label, cell) { return "<tr><td>" + label + "</td><td>" + cell + "</td></tr>"; }
  function links(ids) { return ids.map(link).join("<br>"); }

  function familyRows(p) {
    var rows = "";
    var parents = parentsOf(p);
    var grandparents = [];
    parents.forEach(function (id) { grandparents = grandparents.concat(parentsOf(persons.get(id))); });
    var siblings = [], seen = new Set();
    p.c.forEach(function (id) {
      var f = fams.get(id);
      if (!f) return;
      f.c.forEach(function (c) {
        if (c !== p.id && persons.has(c) && !seen.has(c)) { seen.add(c); siblings.push(c); }
      });
    });
    if (parents.length) rows += row(L.parents, links(parents));
    if (grandparents.length) rows += row(L.grandparents, links(grandparents));
    if (siblings.length) rows += row(L.siblings, links(siblings));
    p.f.forEach(function (id) {
      var f = fams.get(id);
      if (!f) return;
      var other = [f.h, f.w].filter(function (x) { return x && x !== p.id; })[0];
      var cell = other && persons.has(other) ? link(other) : muted(L.partnerMissing);
      if (f.ev.length) {
        cell += "<div class=\"muted\">" + f.ev.map(function (e) {
          return esc(e[0]) + " " + esc([e[1], e[2]].filter(Boolean).join(", "));
        }).join(" · ") + "</div>";
      }
      var children = f.c.filter(function (c) { return persons.has(c); });
      if (children.length) {
        cell += "<ul>" + children.map(function (c) { return "<li>" + link(c) + "</li>"; }).join("") + "</ul>";
      }
      rows += row(L.partner, cell);
    });
    return rows;
  }

  function person(p) {
    var html = "<div class=\"card\"><div class=\"top\">";
    if (p.ph) {
      html += "<a href=\"" + mediaUrl(p.ph) + "\" target=\"_blank\"><img src=\"" + mediaUrl(p.ph) + "\" alt=\"\"></a>";
    }
    var sex = p.x === "M" ? "♂ " : p.x === "F" ? "♀ " : "";
    html += "<div><h2>" + esc(name(p)) + "</h2><div class=\"muted\">" + sex + years(p) + "</div>";
    if (p.p) html += "<p class=\"muted\">" + L.living + "</p>";
    if (p.ev.length) {
      html += "<table class=\"events\">" + p.ev.map(function (e) {
        return row(esc(e[0]), esc([e[3], e[1], e[2]].filter(Boolean).join(" · ")));
      }).join("") + "</table>";
    }
    html += "</div></div></div>";
    var rows = familyRows(p);
    if (rows) html += "<div class=\"card\"><h3>" + L.family + "</h3><table>" + rows + "</table></div>";
    if (p.n.length) {
      html += "<div class=\"card\"><h3>" + L.notes + "</h3>" +
        p.n.map(function (n) { return "<p class=\"note\">" + esc(n) + "</p>"; }).join("") + "</div>";
    }
    if (p.m.length) {
      html += "<div class=\"card\"><h3>" + L.media + "</h3><div class=\"gal\">" + p.m.map(function (m) {
        var url = mediaUrl(m.f);
        var tile = m.img ? "<img loading=\"lazy\" src=\"" + url + "\" alt=\"\">" : "<span class=\"doc\">📄</span>";
        return "<a href=\"" + url + "\" target=\"_blank\">" + tile + "<span>" + kindLabel(m.k) + "</span></a>";
      }).join("") + "</div></div>";
    }
    (inGroup.get(p.id) || []).forEach(function (g) { html += groupHtml(g, p.id); });
    return html;
  }

  function groupHtml(g, me) {
    var html = "<div class=\"card\"><h3>" + (g.t ? esc(g.t) : L.familyPhoto) +
      (g.d ? " " + muted(esc(g.d)) : "") + "</h3><div class=\"photo\"><img loading=\"lazy\" src=\"" +
      mediaUrl(g.f) + "\" alt=\"\">";
    if (g.w && g.h) {
      g.tags.forEach(function (t, i) {
        var p = persons.get(t[0]);
        html += "<a class=\"box" + (t[0] === me ? " me" : "") + "\" href=\"" + target(t[0]) + "\" title=\"" +
          (p ? esc(name(p)) : "") + "\" style=\"left:" + 100 * t[1] / g.w + "%;top:" + 100 * t[2] / g.h +
          "%;width:" + 100 * t[3] / g.w + "%;height:" + 100 * t[4] / g.h + "%\"><span>" + (i + 1) + "</span></a>";
      });
    }
    html += "</div><ol class=\"legend\">" + g.tags.map(function (t) {
      return "<li>" + (persons.has(t[0]) ? link(t[0]) : muted(L.notExported)) + "</li>";
    }).join("") + "</ol></div>";
    return html;
  }

  function route() {
    try {
      current = decodeURIComponent(location.hash.slice(1));
    } catch (e) {
      current = null;  // not valid percent-encoding: the home page, no entry marked
    }
    var html;
    if (current === "fotos") {
      html = D.groups.length ? D.groups.map(function (g) { return groupHtml(g, null); }).join("") : home();
    } else if (current !== null && persons.has(current)) {
      html = person(persons.get(current));
    } else {
      html = home();
    }
    view.innerHTML = html;
    view.scrollTop = 0;
    var marked = markCurrent();
    if (marked) marked.scrollIntoView({ block: "nearest" });
  }

  document.title = D.title;
  homeLink.textContent = D.title;
  if (D.groups.length) {
    fotolink.hidden = false;
    fotolink.textContent = L.photos;
  }
  box.placeholder = L.search;
  document.getElementById("foot").innerHTML = esc(counted(D.persons.length, L.people)) + " · " + L.made + " " +
    esc(D.generated) + " " + L.with + " " + esc(D.product) + " · <a href=\"" + esc(D.site) + "\">" +
    esc(D.watermark) + "</a>";

  box.addEventListener("input", renderList);
  view.addEventListener("click", function (event) {
    var chip = event.target.closest("a[data-q]");
    if (!chip) return;
    event.preventDefault();
    box.value = chip.getAttribute("data-q");
    renderList();
  });
  window.addEventListener("hashchange", route);
  renderList();
  if (!location.hash && D.root && persons.has(D.root)) location.hash = encodeURIComponent(D.root);
  else route();
})();
</script>
</body>
</html>
)page";

}  // namespace

// The view points at a constant with static storage, so it stays valid for the whole run and can
// be kept without a copy. The two placeholders need different escaping: a title element decodes
// character references, while a script element does not, so the JSON must go in without HTML
// entities and must not contain a literal closing script tag. The script calls forEach on persons,
// fams and groups and reads the length of a person's ev, n and m unchecked, so these must be
// present as arrays, even if empty.
std::string_view viewer_page_template() { return kViewerPage; }

}  // namespace virelda::package
