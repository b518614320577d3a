// A component's view of one thumbnail that follows its path: undefined while
// the picture is on its way, then its data address ('' when it failed).
import { thumbnailCached } from './helpers';

/** Call while a component is set up; the thumbnail is always the 96-pixel one. */
export function thumbnailOf(path: () => string | null | undefined): { readonly picture: string | undefined } {
  let picture = $state<string | undefined>(undefined);
  $effect(() => {
    const wanted = path();
    picture = undefined;
    if (!wanted) return;
    let current = true;
    void thumbnailCached(wanted, 96).then((url) => {
      if (current) picture = url;
    });
    return () => {
      current = false;
    };
  });
  return {
    get picture() {
      return picture;
    },
  };
}
