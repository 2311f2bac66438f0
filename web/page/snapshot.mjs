// The client area drawn into a picture as the user sees it: the scene's
// canvas, then each component over it in the document's order (a panel over
// the scene, its children over it), each with its fill, its frame and its
// text, in the styles the page gave it. The page's components are few and
// plain (boxes, frames, one line of text), so they are drawn from their
// computed styles here; a general page renderer would have to get round the
// page's security policy, which allows no inline style and no data images.

const transparent = (c) => !c || c === 'transparent' || /rgba\([^)]*,\s*0\)$/.test(c);

// "rgb(…) 1px 1px 0px 0px inset, …" as its parts.
function insetShadows(text) {
  if (!text || text === 'none') return [];
  const out = [];
  for (const part of text.split(/,(?![^(]*\))/)) {
    if (!/inset/.test(part)) continue;
    const colour = (part.match(/rgba?\([^)]*\)/) ?? ['#000'])[0];
    const [x = 0, y = 0, blur = 0, spread = 0] = (part.replace(/rgba?\([^)]*\)/, '').match(/-?[\d.]+px/g) ?? []).map(parseFloat);
    out.push({ colour, x, y, blur, spread });
  }
  return out;
}

// The two colours of "linear-gradient(rgb(a), rgb(b))", top to bottom.
function gradientStops(text) {
  if (!text || !text.startsWith('linear-gradient(')) return null;
  const colours = text.match(/rgba?\([^)]*\)/g);
  return colours && colours.length >= 2 ? colours : null;
}

function drawBox(ctx, box, style) {
  const { x, y, w, h } = box;
  if (w <= 0 || h <= 0) return;
  const stops = gradientStops(style.backgroundImage);
  if (stops) {
    const g = ctx.createLinearGradient(0, y, 0, y + h);
    stops.forEach((c, i) => g.addColorStop(i / (stops.length - 1), c));
    ctx.fillStyle = g;
    ctx.fillRect(x, y, w, h);
  } else if (!transparent(style.backgroundColor)) {
    ctx.fillStyle = style.backgroundColor;
    ctx.fillRect(x, y, w, h);
  }
  // Inset shadows of no blur are the page's drawn edges: a line along the
  // sides the offset points away from, or a ring for a spread.
  for (const s of insetShadows(style.boxShadow)) {
    ctx.fillStyle = s.colour;
    if (s.spread > 0) {
      const k = s.spread;
      ctx.fillRect(x, y, w, k);
      ctx.fillRect(x, y + h - k, w, k);
      ctx.fillRect(x, y, k, h);
      ctx.fillRect(x + w - k, y, k, h);
      continue;
    }
    if (s.x > 0) ctx.fillRect(x, y, s.x, h);
    if (s.x < 0) ctx.fillRect(x + w + s.x, y, -s.x, h);
    if (s.y > 0) ctx.fillRect(x, y, w, s.y);
    if (s.y < 0) ctx.fillRect(x, y + h + s.y, w, -s.y);
  }
  const sides = [
    ['Top', () => [x, y, w, parseFloat(style.borderTopWidth)]],
    ['Bottom', () => [x, y + h - parseFloat(style.borderBottomWidth), w, parseFloat(style.borderBottomWidth)]],
    ['Left', () => [x, y, parseFloat(style.borderLeftWidth), h]],
    ['Right', () => [x + w - parseFloat(style.borderRightWidth), y, parseFloat(style.borderRightWidth), h]],
  ];
  for (const [side, rect] of sides) {
    if (style[`border${side}Style`] === 'none' || !(parseFloat(style[`border${side}Width`]) > 0)) continue;
    ctx.fillStyle = style[`border${side}Color`];
    ctx.fillRect(...rect());
  }
}

function setFont(ctx, style) {
  ctx.font = `${style.fontStyle} ${style.fontWeight} ${style.fontStretch === '100%' ? '' : 'condensed'} ${style.fontSize} ${style.fontFamily}`.replace(/\s+/g, ' ');
  ctx.fillStyle = style.color;
  ctx.textBaseline = 'alphabetic';
}

function drawText(ctx, text, left, top, style) {
  setFont(ctx, style);
  const m = ctx.measureText(text);
  ctx.fillText(text, left, top + m.fontBoundingBoxAscent);
}

// Draws `root` and what it holds into a new canvas of its size times `scale`.
export function drawClientArea(root, { scale = 1 } = {}) {
  const origin = root.getBoundingClientRect();
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(origin.width * scale);
  canvas.height = Math.round(origin.height * scale);
  const ctx = canvas.getContext('2d');
  ctx.scale(scale, scale);
  const rel = (r) => ({ x: r.left - origin.left, y: r.top - origin.top, w: r.width, h: r.height });

  const rootStyle = getComputedStyle(root);
  const back = getComputedStyle(document.body).backgroundColor;
  ctx.fillStyle = transparent(rootStyle.backgroundColor) ? back : rootStyle.backgroundColor;
  ctx.fillRect(0, 0, origin.width, origin.height);

  const visit = (el) => {
    if (el.hidden || el instanceof HTMLDialogElement) return;
    const style = getComputedStyle(el);
    if (style.display === 'none' || style.visibility === 'hidden') return;
    const box = rel(el.getBoundingClientRect());
    ctx.save();
    if (el instanceof HTMLCanvasElement) {
      ctx.drawImage(el, box.x, box.y, box.w, box.h);
      ctx.restore();
      return;
    }
    drawBox(ctx, box, style);
    // A group's frame is drawn by its ::before.
    const before = getComputedStyle(el, '::before');
    if (before.content && before.content !== 'none' && before.position === 'absolute') {
      const top = parseFloat(before.top) || 0;
      drawBox(ctx, { x: box.x, y: box.y + top, w: box.w, h: box.h - top }, before);
    }
    if (style.overflow === 'hidden' || el instanceof HTMLInputElement || el instanceof HTMLButtonElement) {
      ctx.beginPath();
      ctx.rect(box.x, box.y, box.w, box.h);
      ctx.clip();
    }
    if (el instanceof HTMLInputElement) {
      setFont(ctx, style);
      const m = ctx.measureText(el.value);
      const inner = box.h - parseFloat(style.borderTopWidth) - parseFloat(style.borderBottomWidth);
      const x = box.x + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft) - el.scrollLeft;
      const y = box.y + parseFloat(style.borderTopWidth) + (inner - m.fontBoundingBoxAscent - m.fontBoundingBoxDescent) / 2;
      ctx.fillText(el.value, x, y + m.fontBoundingBoxAscent);
    }
    for (const child of el.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        const text = child.textContent;
        if (!text.trim()) continue;
        const range = document.createRange();
        range.selectNodeContents(child);
        const rects = [...range.getClientRects()];
        // One line a text here; a wrapped text is drawn line by line as cut.
        if (rects.length === 1) {
          const r = rel(rects[0]);
          drawText(ctx, text, r.x, r.y, style);
        } else {
          let start = 0;
          for (const rect of rects) {
            const r = rel(rect);
            setFont(ctx, style);
            let end = start;
            while (end < text.length && ctx.measureText(text.slice(start, end + 1)).width <= r.w + 0.5) ++end;
            drawText(ctx, text.slice(start, end), r.x, r.y, style);
            start = end;
          }
        }
      } else if (child instanceof HTMLElement) {
        visit(child);
      }
    }
    ctx.restore();
  };
  for (const child of root.children) visit(child);
  return canvas;
}
