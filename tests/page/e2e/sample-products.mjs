// Sample price lists for catalog tests and benchmarks: realistic Persian records whose Latin
// tokens (SKU "P007", description marks "d007a" / "d007z", category tags "G1") let a test find
// each product's pieces in extracted PDF text.

// Eight products to a category in turn; the last group has no category.
const CATEGORIES = ['لوازم جانبی G1', 'ذخیره‌سازی G2', 'شبکه و اینترنت G3', 'صوتی و تصویری G4', ''];
const NAMES = ['کیبورد بی‌سیم', 'ماوس گیمینگ', 'هارد اکسترنال', 'فلش مموری', 'روتر بی‌سیم', 'هدفون', 'کابل شارژ', 'اسپیکر بلوتوث'];
const LINES = [
  'گارانتی ۱۸ ماهه شرکتی',
  'رنگ‌بندی: مشکی، سفید و نقره‌ای',
  'مناسب برای استفاده روزمره و اداری',
  'ارسال رایگان برای خریدهای بالای دو میلیون',
  'سازگار با ویندوز، مک و لینوکس',
  'بسته‌بندی اصلی همراه با دفترچه راهنما',
];

/**
 * The SKU of the i-th sample product, 1-based.
 * @param {number} i
 * @returns {string}
 */
export const sampleSku = (i) => `P${String(i).padStart(3, '0')}`;

/**
 * The i-th sample product's category tag ("G1" ...), or '' for the group without a category.
 * @param {number} i
 * @returns {string}
 */
export const sampleCategoryTag = (i) => sampleCategory(i).split(' ').pop();

const sampleCategory = (i) => CATEGORIES[Math.floor((i - 1) / 8) % CATEGORIES.length];

/**
 * `count` Product records with ids 1..count, grouped by category in runs of eight. Descriptions
 * run from one to seven lines, so rows differ in height; one product in five is unavailable,
 * one in three has an address, every other one a discount price. Products 1..withPictures
 * carry a picture, taken in turn from `pictures`.
 * @param {number} count
 * @param {{ pictures?: string[], withPictures?: number }} [options]
 * @returns {object[]}
 */
export function sampleProducts(count, { pictures = [], withPictures = 0 } = {}) {
  return Array.from({ length: count }, (_, k) => {
    const i = k + 1;
    const sku = sampleSku(i);
    const lines = [1, 2, 4, 7][i % 4];
    const body = Array.from({ length: lines }, (__, n) => LINES[(i + n) % LINES.length]);
    body[0] = `${sku.replace('P', 'd')}a ${body[0]}`;
    body[lines - 1] += ` ${sku.replace('P', 'd')}z`;
    const price = 1000000 + i * 12345;
    return {
      id: i,
      sku,
      name: `${NAMES[i % NAMES.length]} مدل ${i}`,
      description: body.join('\n'),
      category: sampleCategory(i),
      price,
      discountPrice: i % 2 ? 0 : price - 50000,
      sitePrice: price,
      purchasePrice: price - 200000,
      wholesalePrice: price - 100000,
      consumerPrice: price + 100000,
      status: i % 5 === 0 ? 'ناموجود' : 'موجود',
      stock: i % 5 === 0 ? 0 : 1,
      url: i % 3 === 0 ? `shop.example/product/${i}` : '',
      imageName: i <= withPictures && pictures.length ? `${sku}.jpg` : '',
      imageData: i <= withPictures && pictures.length ? pictures[i % pictures.length] : '',
      updatedAt: new Date(Date.UTC(2024, 2, 20, 8, 0, i)).toISOString(),
    };
  });
}

/**
 * `n` distinct JPEG data URLs drawn in the browser, as the product editor stores pictures
 * (largest side `side`, quality 0.82).
 * @param {import('playwright-core').Page} page any page
 * @param {number} n
 * @param {number} [side]
 * @returns {Promise<string[]>}
 */
export function samplePictures(page, n, side = 300) {
  return page.evaluate(([n, side]) => Array.from({ length: n }, (_, k) => {
    const canvas = document.createElement('canvas');
    canvas.width = side;
    canvas.height = Math.round(side * 0.75);
    const g = canvas.getContext('2d');
    const hue = (k * 47) % 360;
    const fill = g.createLinearGradient(0, 0, canvas.width, canvas.height);
    fill.addColorStop(0, `hsl(${hue} 60% 85%)`);
    fill.addColorStop(1, `hsl(${hue} 60% 45%)`);
    g.fillStyle = fill;
    g.fillRect(0, 0, canvas.width, canvas.height);
    for (let s = 0; s < 40; s++) {
      g.fillStyle = `hsl(${(hue + s * 13) % 360} 70% ${30 + (s % 5) * 10}%)`;
      g.beginPath();
      g.arc((s * 37 + k * 11) % canvas.width, (s * 53 + k * 7) % canvas.height, 6 + (s % 7) * 4, 0, Math.PI * 2);
      g.fill();
    }
    // Grain, so that the pictures compress about as well as photographs do.
    const pixels = g.getImageData(0, 0, canvas.width, canvas.height);
    let seed = k + 1;
    for (let i = 0; i < pixels.data.length; i += 4) {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      const grain = (seed % 13) - 6;
      pixels.data[i] += grain;
      pixels.data[i + 1] += grain;
      pixels.data[i + 2] += grain;
    }
    g.putImageData(pixels, 0, 0);
    g.fillStyle = '#fff';
    g.font = `bold ${Math.round(side / 6)}px sans-serif`;
    g.fillText(`#${k + 1}`, side / 10, side / 4);
    return canvas.toDataURL('image/jpeg', 0.82);
  }), [n, side]);
}
