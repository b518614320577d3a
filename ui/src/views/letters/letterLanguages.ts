// The twelve letter languages and the look-up of their phrase tables. Dutch
// and English have composition rules of their own; the other ten are filled
// from one table each with a fixed letter shape.

import { pickTone, fillPlaceholders, isolated, type LetterPhrases, type SharedPhrases, type SharedKey, type Tone } from './phraseTable';
import { NL_EN_PHRASES } from './phrases/nlEn';
import { AR_PHRASES } from './phrases/ar';
import { BN_PHRASES } from './phrases/bn';
import { DE_PHRASES } from './phrases/de';
import { ES_PHRASES } from './phrases/es';
import { FR_PHRASES } from './phrases/fr';
import { HI_PHRASES } from './phrases/hi';
import { ID_PHRASES } from './phrases/id';
import { IT_PHRASES } from './phrases/it';
import { PT_PHRASES } from './phrases/pt';
import { ZH_PHRASES } from './phrases/zh';

export { NL_EN_PHRASES };

export type LetterLanguage = 'en' | 'nl' | 'zh' | 'hi' | 'es' | 'ar' | 'fr' | 'bn' | 'pt' | 'id' | 'de' | 'it';

/** In the order the language list shows them, each by its own name. */
export const LETTER_LANGUAGES: readonly { id: LetterLanguage; name: string }[] = [
  { id: 'en', name: 'English' },
  { id: 'nl', name: 'Nederlands' },
  { id: 'zh', name: '中文' },
  { id: 'hi', name: 'हिन्दी' },
  { id: 'es', name: 'Español' },
  { id: 'ar', name: 'العربية' },
  { id: 'fr', name: 'Français' },
  { id: 'bn', name: 'বাংলা' },
  { id: 'pt', name: 'Português' },
  { id: 'id', name: 'Bahasa Indonesia' },
  { id: 'de', name: 'Deutsch' },
  { id: 'it', name: 'Italiano' },
];

export const RTL_LANGUAGES: readonly LetterLanguage[] = ['ar'];

/** A name as a letter of the language writes it inside a sentence: set apart in its own direction in a right-to-left language. */
export function nameUnit(name: string, lang: string): string {
  return (RTL_LANGUAGES as readonly string[]).includes(lang) ? isolated(name) : name;
}

export const LETTER_PHRASES: Readonly<Record<Exclude<LetterLanguage, 'nl' | 'en'>, LetterPhrases>> = {
  es: ES_PHRASES,
  fr: FR_PHRASES,
  pt: PT_PHRASES,
  zh: ZH_PHRASES,
  hi: HI_PHRASES,
  ar: AR_PHRASES,
  bn: BN_PHRASES,
  id: ID_PHRASES,
  de: DE_PHRASES,
  it: IT_PHRASES,
};

/** Whether the letter is composed by the Dutch and English rules rather than from a table. */
export function isNlOrEn(lang: string): lang is 'nl' | 'en' {
  return lang === 'nl' || lang === 'en';
}

/** The fixed-shape table of a language, or null for Dutch, English and unknown ids. */
export function letterPhrases(lang: string): LetterPhrases | null {
  return Object.hasOwn(LETTER_PHRASES, lang) ? LETTER_PHRASES[lang as keyof typeof LETTER_PHRASES] : null;
}

/** The shared texts of a language; an unknown id gets English. */
export function sharedPhrases(lang: string): SharedPhrases {
  if (lang === 'nl') return NL_EN_PHRASES.nl;
  return letterPhrases(lang) ?? NL_EN_PHRASES.en;
}

export function hasToneChoice(lang: string): boolean {
  return sharedPhrases(lang).tone;
}

/** Tone "u" only counts where the language offers the choice. */
export function isPolite(lang: string, tone: Tone): boolean {
  return tone === 'u' && hasToneChoice(lang);
}

/** A shared text of the language, by tone, with its placeholders filled. */
export function sharedText(lang: string, key: SharedKey, tone: Tone = 'je', values: Readonly<Record<string, string>> = {}): string {
  const table = sharedPhrases(lang);
  return fillPlaceholders(pickTone(table[key], tone, table.tone), values, table.rtl === true);
}

/** A text of a fixed-shape table, by tone, with its placeholders filled. */
export function tableText(
  table: LetterPhrases,
  key: keyof LetterPhrases & string,
  tone: Tone,
  values: Readonly<Record<string, string>> = {},
): string {
  const value = table[key];
  if (value === undefined || typeof value === 'boolean' || typeof value === 'function') return '';
  return fillPlaceholders(pickTone(value, tone, table.tone), values, table.rtl === true);
}
