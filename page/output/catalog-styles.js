// The catalog document's base style sheet, common to every theme, with its print rules. Pure.

const DEFAULT_ACCENT = '#155e75';

/**
 * The accent colour that the catalog's styles use: the settings' colour when it is "#" and six
 * hexadecimal digits, else the default. The colour is written into the style sheet as it is
 * and gets alpha bytes appended ("#155e7522"), so nothing else may pass: a colour from a
 * restored backup could otherwise end the style element and put markup into the document.
 * @param {*} color
 * @returns {string}
 */
export function catalogAccent(color) {
  return /^#[0-9a-f]{6}$/i.test(String(color ?? '')) ? color : DEFAULT_ACCENT;
}

/** The six columns' widths in percent, right to left: row, name, description, picture, prices, status. */
export const COLUMN_WIDTHS = Object.freeze([6, 27, 19, 11, 23, 14]);

/**
 * Rules giving the header cells and the product rows' cells these widths, column by column.
 * @param {readonly number[]} widths percent
 * @returns {string}
 */
export function columnWidthCss(widths) {
  return widths
    .map((w, i) => `.table th:nth-child(${i + 1}),.table .item td:nth-child(${i + 1}){width:${w}%}`)
    .join('\n');
}

/**
 * The base styles, coloured with the accent.
 * @param {string} a the accent, "#" and six hexadecimal digits
 * @returns {string}
 */
export function baseCss(a) {
  return `
@page{size:A4 portrait;margin:8mm}
*{box-sizing:border-box}
body{font-family:Arial,Tahoma,sans-serif;margin:0;background:#f4f7f8;color:#17242b}
.bar{position:sticky;top:0;z-index:10;background:${a};padding:10px;display:flex;flex-wrap:wrap;gap:8px;align-items:center}
.bar input,.bar select,.bar button{font-family:inherit;padding:9px;border:0;border-radius:8px}
.bar input{min-width:260px;flex:1}
.bar button{cursor:pointer}
.page{width:calc(100% - 28px);max-width:1400px;margin:14px auto;background:#fff;padding:16px;border-radius:12px}
.head{text-align:center;border-bottom:3px solid ${a};padding-bottom:10px;margin-bottom:10px}
.logo{max-height:65px;max-width:180px;object-fit:contain}
.head h1{font-size:22px;margin:5px}
.meta{font-size:12px;line-height:1.9}
.table{width:100%;border-collapse:collapse;table-layout:fixed}
.table th,.table td{border:1px solid #aab5ba;padding:5px;text-align:center;vertical-align:middle}
.table th{background:#e7f0f3}
${columnWidthCss(COLUMN_WIDTHS)}
.name{text-align:right;font-weight:bold}
.name small{display:block;color:#667;font-weight:normal;margin-top:4px}
.name,.name small,.desc{unicode-bidi:plaintext}
.desc{text-align:right;white-space:pre-wrap;line-height:1.8;color:#3f4d54;font-size:12px}
.item img{width:65px;height:65px;object-fit:contain}
.cat{cursor:pointer;user-select:none}
.cat td{text-align:center;background:${a}22;color:${a};font-weight:bold;font-size:17px;padding:9px;border-top:3px solid ${a}}
.cat-arrow{display:inline-block;font-size:12px;margin-left:6px;transition:transform .15s}
.cat.collapsed .cat-arrow{transform:rotate(-90deg)}
.badge{display:inline-block;padding:6px 10px;border-radius:999px;font-weight:bold;white-space:nowrap}
.badge.ok{background:#d1fadf;color:#05603a}
.badge.no{background:#fee4e2;color:#b42318}
.prices{text-align:center;font-size:14px;line-height:1.8;font-weight:700;overflow:hidden}
.prices div{white-space:nowrap;overflow:hidden}
.price-num{direction:ltr;unicode-bidi:isolate;display:inline-block;font-family:Arial,"Segoe UI",Tahoma;font-variant-numeric:tabular-nums;font-weight:700;letter-spacing:.15px;max-width:100%}
.status-cell{white-space:nowrap;overflow:visible}
.ad{border:2px solid ${a};border-radius:9px;margin-top:14px;padding:14px;white-space:pre-wrap;line-height:1.9}
.footer{text-align:center;font-size:10px;color:#667;margin-top:10px}
a{color:${a};text-decoration:none}
a:hover{text-decoration:underline}
@media print{
@page{size:A4 portrait;margin:6mm}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
.badge{font-size:10px;padding:4px 6px}
html,body{width:198mm;margin:0;padding:0;background:#fff}
.bar{display:none}
.page,.table{width:198mm;max-width:198mm;margin:0;padding:0;border-radius:0}
.item{break-inside:avoid;page-break-inside:avoid}
.cat{break-after:avoid;page-break-after:avoid}
}
@media (max-width:700px){
.page{margin:0;padding:6px}
.table{font-size:10px}
.item img{width:48px;height:48px}
}
`;
}
