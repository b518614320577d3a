// The map as one SVG page, as it shows on screen: the drawing of each map
// layer moved to where it is displayed, on the map's background, cut to the
// map's size. Labels and popups are HTML and stay out.

export interface Drawing {
  /** Where the drawing's own origin lands on the map, in pixels. */
  dx: number;
  dy: number;
  /** The drawing's SVG markup. */
  content: string;
}

const num = (n: number) => String(Math.round(n * 100) / 100);

export function svgDocument(width: number, height: number, drawings: readonly Drawing[]): string {
  const [w, h] = [num(width), num(height)];
  const groups = drawings.map((d) => `<g transform="translate(${num(d.dx)},${num(d.dy)})">${d.content}</g>`);
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">` +
    `<rect x="0" y="0" width="${w}" height="${h}" fill="#e8f0f7"/>${groups.join('')}</svg>`
  );
}

/**
 * The drawings of the map's SVG layers in stacking order. A drawing's
 * viewBox starts where its origin is: its screen position minus that start
 * puts it where it is displayed.
 */
export function mapDrawings(container: HTMLElement): Drawing[] {
  // The panes are placed inside the map's border.
  const box = container.getBoundingClientRect();
  const origin = { left: box.left + container.clientLeft, top: box.top + container.clientTop };
  const zIndex = (svg: SVGSVGElement) => Number.parseInt(getComputedStyle(svg.parentElement!).zIndex, 10) || 0;
  const svgs = [...container.querySelectorAll<SVGSVGElement>('svg')].filter((svg) => svg.querySelector('path'));
  return svgs
    .map((svg, i) => ({ svg, i, z: zIndex(svg) }))
    .sort((a, b) => a.z - b.z || a.i - b.i)
    .map(({ svg }) => {
      const rect = svg.getBoundingClientRect();
      const view = svg.viewBox.baseVal;
      const [vx, vy] = view ? [view.x, view.y] : [0, 0];
      return { dx: rect.left - origin.left - vx, dy: rect.top - origin.top - vy, content: svg.innerHTML };
    });
}
