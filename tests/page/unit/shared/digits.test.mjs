import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { asciiDigits } from '../../../../page/shared/digits.js';

describe('asciiDigits', () => {
  it('makes every Persian and Arabic-Indic digit ASCII and keeps everything else', () => {
    assert.equal(asciiDigits('۰۱۲۳۴۵۶۷۸۹ \u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669 a-7٫۵'), '0123456789 0123456789 a-7٫5');
  });
});
