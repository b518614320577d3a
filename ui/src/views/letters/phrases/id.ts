import { FR_PHRASES } from './fr';
import type { LetterPhrases } from '../phraseTable';

export const ID_PHRASES: LetterPhrases = { ...FR_PHRASES };
