import { FR_PHRASES } from './fr';
import type { LetterPhrases } from '../phraseTable';

export const AR_PHRASES: LetterPhrases = { ...FR_PHRASES };
