// Reads the indexed PNG pictures of the headless snapshots (8-bit colour
// indexes and a PLTE palette) into their indexes and palette.
import {readFileSync} from 'node:fs';
import {inflateSync} from 'node:zlib';

export function readIndexedPng(path) {
  const file = readFileSync(path);
  let width = 0, height = 0, depth = 0, type = 0, palette = null;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const kind = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  if (depth !== 8 || type !== 3 || !palette) throw new Error(`${path} is not an 8-bit indexed picture`);
  const raw = inflateSync(Buffer.concat(data));
  const indexes = new Uint8Array(width * height);
  let previous = new Uint8Array(width);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (width + 1)];
    const line = Uint8Array.from(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)));
    for (let x = 0; x < width; x++) {
      const a = x > 0 ? line[x - 1] : 0, b = previous[x], c = x > 0 ? previous[x - 1] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
      }
      line[x] = (line[x] + add) & 255;
    }
    indexes.set(line, y * width);
    previous = line;
  }
  return {width, height, indexes, palette};
}

// The pixels of an RGBA picture that do not show the colour the indexed
// picture has there: [{x, y, shown, wanted}], at most `limit` of them, and
// how many there are in all.
export function differences(indexed, rgba, width, height, limit = 10) {
  if (width !== indexed.width || height !== indexed.height) {
    return {count: -1, first: [`${width}x${height} shown, ${indexed.width}x${indexed.height} wanted`]};
  }
  const first = [];
  let count = 0;
  for (let i = 0; i < width * height; i++) {
    const p = indexed.indexes[i] * 3;
    const wanted = [indexed.palette[p], indexed.palette[p + 1], indexed.palette[p + 2]];
    const shown = [rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]];
    if (shown.some((v, k) => v !== wanted[k])) {
      if (first.length < limit) first.push({x: i % width, y: Math.floor(i / width), shown, wanted});
      count++;
    }
  }
  return {count, first};
}
