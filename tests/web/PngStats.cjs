// Reads an 8-bit RGB or RGBA PNG (as Chromium's screenshots are) far enough to tell
// whether it shows a picture: the spread of its pixels' brightness and how many
// distinct colours it has. No decoder package needed: inflate and unfilter the rows.
'use strict';
const zlib = require('zlib');

function decode(png) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos);
    const type = png.toString('ascii', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9];
      if (depth !== 8 || (colour !== 2 && colour !== 6)) throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels: out };
}

/// { width, height, distinctColours, brightnessStdDev } of a PNG buffer.
function pngStats(png) {
  const { width, height, channels, pixels } = decode(png);
  const colours = new Set();
  let sum = 0, sumSq = 0, n = 0;
  for (let i = 0; i < pixels.length; i += channels * 7) {  // every 7th pixel is plenty
    const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    colours.add((r << 16) | (g << 8) | b);
    const l = 0.299 * r + 0.587 * g + 0.114 * b;
    sum += l;
    sumSq += l * l;
    n++;
  }
  const mean = sum / n;
  return { width, height, distinctColours: colours.size, brightnessStdDev: Math.sqrt(Math.max(0, sumSq / n - mean * mean)) };
}

module.exports = { pngStats };
