// How each letter language writes a calendar date. The formatters only place
// the parts; reading a GEDCOM date into parts lives in dateText.ts.

import type { DateFormatter } from './phraseTable';

export const MONTH_NAMES = {
  nl: ['januari', 'februari', 'maart', 'april', 'mei', 'juni', 'juli', 'augustus', 'september', 'oktober', 'november', 'december'],
  en: ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'],
  es: ['enero', 'febrero', 'marzo', 'abril', 'mayo', 'junio', 'julio', 'agosto', 'septiembre', 'octubre', 'noviembre', 'diciembre'],
  fr: ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre'],
  pt: ['janeiro', 'fevereiro', 'março', 'abril', 'maio', 'junho', 'julho', 'agosto', 'setembro', 'outubro', 'novembro', 'dezembro'],
  it: ['gennaio', 'febbraio', 'marzo', 'aprile', 'maggio', 'giugno', 'luglio', 'agosto', 'settembre', 'ottobre', 'novembre', 'dicembre'],
  id: ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'],
  de: ['Januar', 'Februar', 'März', 'April', 'Mai', 'Juni', 'Juli', 'August', 'September', 'Oktober', 'November', 'Dezember'],
  hi: ['जनवरी', 'फ़रवरी', 'मार्च', 'अप्रैल', 'मई', 'जून', 'जुलाई', 'अगस्त', 'सितंबर', 'अक्तूबर', 'नवंबर', 'दिसंबर'],
  ar: ['يناير', 'فبراير', 'مارس', 'أبريل', 'مايو', 'يونيو', 'يوليو', 'أغسطس', 'سبتمبر', 'أكتوبر', 'نوفمبر', 'ديسمبر'],
  bn: ['জানুয়ারি', 'ফেব্রুয়ারি', 'মার্চ', 'এপ্রিল', 'মে', 'জুন', 'জুলাই', 'আগস্ট', 'সেপ্টেম্বর', 'অক্টোবর', 'নভেম্বর', 'ডিসেম্বর'],
} as const satisfies Record<string, readonly string[]>;

type Named = keyof typeof MONTH_NAMES;

/**
 * The months of the Hebrew calendar (TSH … ELL, Adar II as the seventh) and of
 * the French Republican one (VEND … COMP, the complementary days as the
 * thirteenth), as the core's documents name them; the other letter languages
 * take the English names.
 */
export const CALENDAR_MONTH_NAMES = {
  hebrew: {
    nl: ['Tisjri', 'Chesjwan', 'Kislev', 'Tevet', 'Sjevat', 'Adar', 'Adar II', 'Nisan', 'Ijar', 'Sivan', 'Tammoez', 'Av', 'Elloel'],
    en: ['Tishrei', 'Cheshvan', 'Kislev', 'Tevet', 'Shevat', 'Adar', 'Adar II', 'Nisan', 'Iyar', 'Sivan', 'Tammuz', 'Av', 'Elul'],
  },
  french: {
    nl: ['vendémiaire', 'brumaire', 'frimaire', 'nivôse', 'pluviôse', 'ventôse', 'germinal', 'floréal', 'prairial', 'messidor', 'thermidor', 'fructidor', 'sansculottides'],
    en: ['Vendémiaire', 'Brumaire', 'Frimaire', 'Nivôse', 'Pluviôse', 'Ventôse', 'Germinal', 'Floréal', 'Prairial', 'Messidor', 'Thermidor', 'Fructidor', 'Sansculottides'],
  },
} as const;

/** "1 Tishrei 5780": a date of the Hebrew or French Republican calendar, the present parts joined by a blank. */
export function calendarDate(calendar: keyof typeof CALENDAR_MONTH_NAMES, lang: string, day: number | null, month: number | null, year: string): string {
  const names = CALENDAR_MONTH_NAMES[calendar][lang === 'nl' ? 'nl' : 'en'];
  const name = month !== null && month >= 1 && month <= names.length ? names[month - 1] : '';
  return [day === null ? '' : String(day), name, year].filter((part) => part !== '').join(' ');
}

function monthName(names: readonly string[], month: number | null): string {
  return month !== null && month >= 1 && month <= 12 ? names[month - 1] : '';
}

/** "3 maart 1950", "maart 1950", "1950": the present parts joined by a blank. */
export function joinedDate(lang: Named): DateFormatter {
  return (day, month, year) => {
    const name = monthName(MONTH_NAMES[lang], month);
    return [day === null ? '' : String(day), name, year].filter((part) => part !== '').join(' ');
  };
}

/** "12 de marzo de 1950", "marzo de 1950", "1950"; a day without a month is dropped, an unknown (empty) year too. */
export function dateWithDe(lang: Named): DateFormatter {
  return (day, month, year) => {
    const name = monthName(MONTH_NAMES[lang], month);
    if (!name) return year;
    const dayMonth = day === null ? name : `${day} de ${name}`;
    return year === '' ? dayMonth : `${dayMonth} de ${year}`;
  };
}

/** "1950年3月12日", with numbers only; an unknown (empty) year left out. */
export function zhDate(day: number | null, month: number | null, year: string): string {
  const hasMonth = monthName(MONTH_NAMES.en, month) !== '';
  let text = year === '' ? '' : `${year}年`;
  if (hasMonth) text += `${month}月`;
  if (hasMonth && day !== null) text += `${day}日`;
  return text;
}

/** "12. März 1950". */
export function deDate(day: number | null, month: number | null, year: string): string {
  return [day === null ? '' : `${day}.`, monthName(MONTH_NAMES.de, month), year].filter((part) => part !== '').join(' ');
}
