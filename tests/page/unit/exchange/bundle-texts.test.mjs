import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { TEMPLATE_CSV, SOURCE_GUIDE, sourceBundleName, packageName } from '../../../../page/exchange/bundle-texts.js';

describe('bundle texts', () => {
  it('writes the template as a byte order mark and one unquoted header line of eleven columns', () => {
    assert.ok(TEMPLATE_CSV.startsWith('\uFEFF'));
    assert.ok(TEMPLATE_CSV.endsWith('\n') && TEMPLATE_CSV.indexOf('\n') === TEMPLATE_CSV.length - 1);
    assert.equal(TEMPLATE_CSV.slice(1, -1).split(',').length, 11);
    assert.ok(!TEMPLATE_CSV.includes('"'));
  });

  it('keeps the source guide to six lines without a final line feed', () => {
    assert.equal(SOURCE_GUIDE.split('\n').length, 6);
    assert.ok(!SOURCE_GUIDE.endsWith('\n'));
  });

  it('names the bundles', () => {
    assert.equal(sourceBundleName(new Date('2026-12-15T01:00:00+03:30')), 'Sarvel-Price-Manager-Full-Backup-2026-12-14.zip');
    assert.equal(packageName(1), 'sarvel-price-manager-package-1.zip');
    assert.equal(packageName('A7'), 'sarvel-price-manager-package-a7.zip');
  });
});
