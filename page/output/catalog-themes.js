// The catalog's three themes: each adds rules after the base styles, which they override. Pure.
import { catalogAccent, columnWidthCss } from './catalog-styles.js';

/** Each theme's word, as the catalog's heading names it. */
export const THEME_WORDS = Object.freeze({ classic: 'کلاسیک', modern: 'مدرن', compact: 'فشرده' });

/**
 * The theme actually used: "modern" and "compact" stand for themselves, anything else is "classic".
 * @param {*} theme
 * @returns {'classic'|'modern'|'compact'}
 */
export function catalogTheme(theme) {
  return theme === 'modern' || theme === 'compact' ? theme : 'classic';
}

// Restates the base look; changes nothing visible.
const classic = (a) => `
body{background:#f4f7f8;color:#17242b}
.page{background:#fff;border-radius:12px;box-shadow:none}
.head{background:#fff;color:#17242b;border-bottom:3px solid ${a};border-radius:0;padding-bottom:10px}
.table{border-collapse:collapse;border-spacing:0}
.table th,.table td{border:1px solid #aab5ba;padding:5px}
.table th{background:#e7f0f3;color:#17242b}
.cat td{background:${a}22;color:${a};border-top:3px solid ${a};border-radius:0}
`;

// Rows as rounded cards under a gradient banner. The first cell of a row is its right end.
// Printed, the page box loses its padding again, as in the base, so the table stays 198 mm wide.
const modern = (a) => `
body{background:linear-gradient(135deg,#eaf1f5,#fff);color:#10222c}
.page{max-width:1250px;border:0;box-shadow:0 16px 45px #0b223322;border-radius:22px;padding:22px}
.head{background:linear-gradient(135deg,${a},#102d3b);color:#fff;border:0;border-radius:18px;padding:22px;margin-bottom:18px}
.head h1{font-size:28px}
.meta{color:#eef7fa}
.table{border-collapse:separate;border-spacing:0 9px}
.table th{background:#102d3b;color:#fff;border:0;padding:11px}
.item td{background:#fff;border:0;border-top:1px solid #dce5e9;border-bottom:1px solid #dce5e9;padding:10px}
.item td:first-child{border-radius:0 12px 12px 0}
.item td:last-child{border-radius:12px 0 0 12px}
.cat td{background:${a};color:#fff;border:0;border-radius:12px;font-size:18px;box-shadow:0 4px 12px ${a}33}
.badge{border-radius:999px;padding:7px 12px}
.ad{border:0;border-right:5px solid ${a};background:${a}10;border-radius:12px}
@media print{
body{background:#fff}
.page{box-shadow:none;max-width:none;padding:0;border-radius:0}
.head{border-radius:8px}
.table{border-spacing:0 4px}
}
`;

// A dense A4 layout: small type, thin cells, 5 mm page margins.
const compact = (a) => `
@page{size:A4 portrait;margin:5mm}
body{background:#fff;color:#111;font-size:9px}
.page{width:min(198mm,calc(100% - 12px));max-width:198mm;margin:6px auto;padding:3px;border-radius:0;box-shadow:none}
.head{padding:2px 0 4px;margin-bottom:3px;border-bottom:2px solid ${a}}
.head h1{font-size:14px;margin:1px}
.logo{max-height:30px}
.meta{font-size:7.5px;line-height:1.25}
.table{width:100%;max-width:100%;border-collapse:collapse;table-layout:fixed}
.table th,.table td{padding:1px;font-size:7.8px;line-height:1.1;border:1px solid #aaa;overflow:hidden}
.table th{background:#efefef;color:#111}
${columnWidthCss([5, 27, 19, 10, 25, 14])}
.item img{width:24px;height:24px}
.name small{margin-top:1px;font-size:7px}
.desc{font-size:7.3px;line-height:1.15}
.prices{font-size:7.8px;line-height:1.1}
.price-num{font-size:7.8px;letter-spacing:0}
.cat td{font-size:8.5px;padding:2px;background:#f3f3f3;color:${a};border-top:1px solid ${a}}
.badge{padding:2px 4px;font-size:7px}
.ad{font-size:7.5px;padding:4px;margin-top:3px}
.footer{font-size:6.8px;margin-top:3px}
@media print{
@page{margin:5mm}
html,body{width:198mm;margin:0;padding:0}
.page{width:198mm;max-width:198mm;margin:0;padding:0}
.table{width:100%}
}
`;

const THEMES = { classic, modern, compact };

/**
 * The theme's additions to the base styles, coloured with the accent; an unknown theme is "classic".
 * @param {string} theme
 * @param {string} accent "#" and six hexadecimal digits; anything else gives the default accent
 * @returns {string}
 */
export function outputThemeCss(theme, accent) {
  return THEMES[catalogTheme(theme)](catalogAccent(accent));
}
