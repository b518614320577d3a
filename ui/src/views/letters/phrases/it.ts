import { FR_PHRASES } from './fr';
import type { LetterPhrases } from '../phraseTable';

export const IT_PHRASES: LetterPhrases = { ...FR_PHRASES };
