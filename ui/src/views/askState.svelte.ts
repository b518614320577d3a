// The questions wizard's settings for the whole page: they outlive the view,
// which is made afresh each time its tab opens.
import { loadSender, newAskSettings, type AskSettings } from './ask';

export const askState: AskSettings = $state(newAskSettings(loadSender()));
