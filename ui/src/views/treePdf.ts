// Saving the tree picture as a PDF page: the file name offered in the save
// dialog, and the picture on screen as SVG text for the typesetter.
import { xmlCharacters } from './treeLayout';

// Characters that file names on the user's system cannot carry.
const NOT_IN_FILE_NAMES = /[/:*?"<>|]/g;

/** "Boom VERMEER Anna.pdf": the kind of picture, a blank and its subject, safe as a file name. */
export function pdfFileName(kind: string, subject: string): string {
  return `${`${kind} ${subject}`.replace(NOT_IN_FILE_NAMES, '-')}.pdf`;
}

/**
 * The SVG element as shown, with its photos, at its own size instead of the
 * zoomed one, written as XML text in the font of the printed pictures.
 */
export function pictureSvg(shown: SVGSVGElement, width: number, height: number): string {
  const copy = shown.cloneNode(true) as SVGSVGElement;
  copy.setAttribute('width', String(width));
  copy.setAttribute('height', String(height));
  copy.setAttribute('font-family', 'Segoe UI, Libertinus Serif, sans-serif');
  return xmlCharacters(new XMLSerializer().serializeToString(copy));
}
