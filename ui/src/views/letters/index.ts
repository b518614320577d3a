// The letter texts the questions view composes from: one import for the view.

export * from './compose';
export * from './dateText';
export * from './kinship';
export * from './letterDates';
export * from './letterLanguages';
export * from './personText';
export * from './phraseTable';
export * from './questions';
export * from './sheet';
