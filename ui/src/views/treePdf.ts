// Saving the tree picture as a PDF page: the file name offered in the save
// dialog, the picture on screen as SVG text for the typesetter, and what a
// relationship's page says above its picture.
import { translate } from '../lib/i18n.svelte';
import { displayName } from '../lib/helpers';
import type { PdfHeading, Relationship } from '../lib/types';
import { kinshipPhrase } from './kinship';
import { PRINTED_FONTS, xmlCharacters } from './treeLayout';

// Characters that file names on the user's system cannot carry.
const NOT_IN_FILE_NAMES = /[/:*?"<>|]/g;

/**
 * "Boom VERMEER Anna.pdf": the kind of picture, a blank and its subject, safe
 * as a file name; a subject ending in "Jr." gives "… Jr.pdf", not "… Jr..pdf".
 */
export function pdfFileName(kind: string, subject: string): string {
  return `${`${kind} ${subject}`.replace(NOT_IN_FILE_NAMES, '-').replace(/[.\s]+$/u, '')}.pdf`;
}

/**
 * The SVG element as shown, with its photos, at its own size instead of the
 * zoomed one, written as XML text in the font of the printed pictures.
 */
export function pictureSvg(shown: SVGSVGElement, width: number, height: number): string {
  const copy = shown.cloneNode(true) as SVGSVGElement;
  copy.setAttribute('width', String(width));
  copy.setAttribute('height', String(height));
  copy.setAttribute('font-family', PRINTED_FONTS);
  return xmlCharacters(new XMLSerializer().serializeToString(copy));
}

/**
 * What the screen says of a relationship: "VERMEER Anna en DEWITTE Lotte:
 * achternichten.", and the other common ancestors at the same distance when
 * there are any.
 */
export function relationshipSentence(kin: Relationship, lang: string): string {
  let text = `${displayName(kin.a)} ${translate('en')} ${displayName(kin.b)}: ${kinshipPhrase(kin.gen_a, kin.gen_b, lang)}.`;
  if (kin.others !== 0) {
    text += ` ${translate('Er zijn nog {n} andere gemeenschappelijke voorouders op dezelfde afstand (kwartierverlies).', { n: kin.others })}`;
  }
  return text;
}

/** The relationship page's title, as its file is named, and the sentence of the screen. */
export function relationshipHeading(kin: Relationship, lang: string): PdfHeading {
  return {
    title: `${translate('Verwantschap')} ${displayName(kin.a)} — ${displayName(kin.b)}`,
    caption: relationshipSentence(kin, lang),
  };
}
