// A small Markdown renderer for the About dialog's notices: paragraphs,
// headings, tables, lists and quotes, with code, bold, links and bare
// addresses inline. Everything is escaped first, so the notices cannot inject
// markup.

export function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

export function renderInline(text: string): string {
  return escapeHtml(text)
    .replace(/`([^`]+)`/g, '<code>$1</code>')
    .replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>')
    .replace(/\[([^\]]+)\]\(([^\s)]+)\)/g, '<a href="$2">$1</a>')
    .replace(/&lt;([^\s&]+@[^\s]+?)&gt;/g, '<a href="mailto:$1">$1</a>')
    .replace(/&lt;(https?:\/\/[^\s]+?)&gt;/g, '<a href="$1">$1</a>');
}

const HEADING = /^(#{1,4})\s+(.+)$/;
const ITEM = /^\s*[-*]\s+(.+)$/;
const SEPARATOR = /^\|[\s:|-]*\|$/;

function cells(line: string): string[] {
  let t = line.trim();
  if (t.startsWith('|')) t = t.slice(1);
  if (t.endsWith('|')) t = t.slice(0, -1);
  return t.split('|').map((c) => c.trim());
}

export function renderMarkdown(text: string): string {
  const lines = text.replace(/\r\n/g, '\n').split('\n');
  const out: string[] = [];
  let paragraph: string[] = [];
  const endParagraph = () => {
    if (paragraph.length) out.push(`<p>${renderInline(paragraph.join(' '))}</p>`);
    paragraph = [];
  };
  let i = 0;
  while (i < lines.length) {
    const line = lines[i];
    const heading = HEADING.exec(line);
    if (line.trim() === '') {
      endParagraph();
      i += 1;
    } else if (heading) {
      endParagraph();
      const level = heading[1].length + 1;
      out.push(`<h${level}>${renderInline(heading[2].trim())}</h${level}>`);
      i += 1;
    } else if (line.startsWith('|') && i + 1 < lines.length && SEPARATOR.test(lines[i + 1].trim())) {
      endParagraph();
      const head = cells(line).map((c) => `<th>${renderInline(c)}</th>`).join('');
      const rows: string[] = [];
      i += 2;
      while (i < lines.length && lines[i].startsWith('|')) {
        rows.push(`<tr>${cells(lines[i]).map((c) => `<td>${renderInline(c)}</td>`).join('')}</tr>`);
        i += 1;
      }
      out.push(`<table><thead><tr>${head}</tr></thead><tbody>${rows.join('')}</tbody></table>`);
    } else if (ITEM.test(line)) {
      endParagraph();
      const items: string[] = [];
      while (i < lines.length && ITEM.test(lines[i])) {
        let item = ITEM.exec(lines[i])![1];
        i += 1;
        while (i < lines.length && /^ {2,}\S/.test(lines[i]) && !ITEM.test(lines[i])) {
          item += ' ' + lines[i].trim();
          i += 1;
        }
        items.push(`<li>${renderInline(item.trim())}</li>`);
      }
      out.push(`<ul>${items.join('')}</ul>`);
    } else if (line.startsWith('>')) {
      endParagraph();
      const quote: string[] = [];
      while (i < lines.length && lines[i].startsWith('>')) {
        quote.push(lines[i].slice(1).replace(/^ /, ''));
        i += 1;
      }
      out.push(`<blockquote>${renderInline(quote.join(' '))}</blockquote>`);
    } else {
      paragraph.push(line.trim());
      i += 1;
    }
  }
  endParagraph();
  return out.join('\n');
}
