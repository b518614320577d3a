// The answer sheet sent along with a letter: the facts already known, its
// headings and its footer.

import type { PersonDetail } from '../../lib/types';
import { eventText, todayText } from './dateText';
import { nameUnit, sharedText } from './letterLanguages';
import { birthFamily, callName, eventOf, fullName, occupationOf, seemsDeceased, yearSpan } from './personText';
import type { Tone } from './phraseTable';

export interface Fact {
  label: string;
  /** Empty while the tree does not know it; the sheet then shows a "?". */
  value: string;
}

export interface Sender {
  name: string;
  address: string;
  phone: string;
  email: string;
}

/** What the tree knows of a person, in the order the sheet lists it. */
export function factList(d: PersonDetail, lang: string): Fact[] {
  const label = (key: 'born' | 'baptised' | 'died' | 'buried' | 'occupation' | 'parents' | 'married' | 'children') =>
    sharedText(lang, `facts.${key}`);
  const event = (tag: string) => {
    const e = eventOf(d, tag);
    return eventText(e.date, e.place, lang);
  };
  const facts: Fact[] = [{ label: label('born'), value: event('BIRT') }];
  const christening = eventOf(d, 'CHR');
  if (christening.date.trim() !== '' || christening.place.trim() !== '') facts.push({ label: label('baptised'), value: event('CHR') });
  if (seemsDeceased(d)) {
    facts.push({ label: label('died'), value: event('DEAT') }, { label: label('buried'), value: event('BURI') });
  }
  const occupation = occupationOf(d);
  if (occupation) facts.push({ label: label('occupation'), value: occupation });
  const birth = birthFamily(d);
  const parents =
    birth && (birth.father || birth.mother)
      ? `${birth.father ? fullName(birth.father) : '?'} ${sharedText(lang, 'and')} ${birth.mother ? fullName(birth.mother) : '?'}`
      : '';
  facts.push({ label: label('parents'), value: parents });
  for (const family of d.families) {
    const marriage = eventText(family.marriage.date, family.marriage.place, lang);
    const spouse = family.spouse ? fullName(family.spouse) : '?';
    facts.push({ label: label('married'), value: marriage ? `${spouse}, ${marriage}` : spouse });
    if (family.children.length > 0) {
      const children = family.children.map((child) => {
        const span = yearSpan(child);
        return span ? `${callName(child)} (${span})` : callName(child);
      });
      facts.push({ label: label('children'), value: children.join(', ') });
    }
  }
  return facts;
}

export interface SheetLabels {
  facts: string;
  kin: string;
  questions: string;
  answer: string;
  photos: string;
  me: string;
  you: string;
  titleMany: string;
}

export function sheetLabels(lang: string, tone: Tone): SheetLabels {
  const text = (key: 'facts' | 'kin' | 'questions' | 'answer' | 'photos' | 'me' | 'you' | 'titleMany') =>
    sharedText(lang, `sheet.${key}`, tone);
  return {
    facts: text('facts'),
    kin: text('kin'),
    questions: text('questions'),
    answer: text('answer'),
    photos: text('photos'),
    me: text('me'),
    you: text('you'),
    titleMany: text('titleMany'),
  };
}

/** "Voor An · van Piet · 3 maart 2026", leaving out what is not known. */
export function sheetSubtitle(lang: string, recipientName: string, senderName: string, now: Date = new Date()): string {
  const parts: string[] = [];
  if (recipientName.trim()) parts.push(sharedText(lang, 'sheet.forR', 'je', { r: recipientName.trim() }));
  if (senderName.trim()) parts.push(sharedText(lang, 'sheet.fromS', 'je', { s: senderName.trim() }));
  parts.push(todayText(lang, now));
  return parts.join(' · ');
}

/** The sheet's footer: where answers can go, or an empty text when the sender left it all blank. */
export function replyContact(lang: string, sender: Sender): string {
  const address = sender.address
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .join(', ');
  const items = [sender.name.trim(), sender.phone.trim(), sender.email.trim(), address].filter((item) => item !== '');
  return items.length === 0 ? '' : `${sharedText(lang, 'sheet.replies')}: ${items.join(' · ')}`;
}

// A postcode before the town: up to two capitals, an optional hyphen and four
// or five digits ("2000", "B-1000", "NL-1234").
const POSTCODE_BEFORE = /^[A-Z]{0,2}-?\d{4,5}(?: +|$)/;
// A postcode after the town, with a state before it: "SW1A 1AA", "MA 02101", "10022-1234".
const POSTCODE_AFTER = /[ ,]+(?:[A-Z]{2} +)?(?:\d{4,5}(?:-\d{4})?|[A-Z]{1,2}\d[A-Z\d]? ?\d[A-Z]{2})$/;

/**
 * "Antwerpen, 3 maart 2026": the town of the sender's address, when there is
 * one, and today. The town stands on the last line that holds a postcode, so
 * that a country below it is passed over; without a postcode, on the last line.
 */
export function letterDateLine(lang: string, address: string, now: Date = new Date()): string {
  const lines = address
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '');
  const withPostcode = lines.filter((line) => POSTCODE_BEFORE.test(line) || POSTCODE_AFTER.test(line));
  const line = withPostcode.at(-1) ?? lines.at(-1) ?? '';
  const town = line.replace(POSTCODE_BEFORE, '').replace(POSTCODE_AFTER, '').replace(/,.*$/s, '').trim();
  return town ? `${nameUnit(town, lang)}, ${todayText(lang, now)}` : todayText(lang, now);
}

/** The caption under each photo sent along. */
export function photoQuestion(lang: string, tone: Tone): string {
  return sharedText(lang, 'sheet.photoQ', tone);
}

/** The extra question line for the photos sent along. */
export function photoLine(lang: string, count: number): string {
  return sharedText(lang, count === 1 ? 'sheet.photoOne' : 'sheet.photoMany');
}

export function bulletList(items: readonly string[]): string {
  return items.map((item) => `- ${item}`).join('\n');
}
