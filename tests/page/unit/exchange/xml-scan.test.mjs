import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { scanXml, XmlError } from '../../../../page/exchange/xml-scan.js';

// The events of a document as lines: "+name attrs @depth", "-name @depth", "'text'".
function events(xml) {
  const out = [];
  scanXml(xml, {
    start: (name, attrs, depth) => out.push(`+${name}${Object.keys(attrs).length ? ` ${JSON.stringify(attrs)}` : ''} @${depth}`),
    end: (name, depth) => out.push(`-${name} @${depth}`),
    text: (text) => out.push(JSON.stringify(text)),
  });
  return out;
}

describe('scanXml', () => {
  const cases = [
    ['elements, empty elements and depths', '<a><b/><c>x</c></a>', ['+a @0', '+b @1', '-b @1', '+c @1', '"x"', '-c @1', '-a @0']],
    ['prefixes are dropped from names but kept on attributes', '<x:a xmlns:x="u" r:id="5"><x:b/></x:a>',
      ['+a {"xmlns:x":"u","r:id":"5"} @0', '+b @1', '-b @1', '-a @0']],
    ['a declaration, comments, processing instructions and a document type are passed over',
      '<?xml version="1.0"?>\n<!DOCTYPE a>\n<!-- c --><a><?pi x?><!-- <b> --></a>\n', ['+a @0', '-a @0']],
    ['entities and character references', '<a t="&lt;&amp;&quot;&#x41;&#66;">&gt;&apos;&#1605;</a>', ['+a {"t":"<&\\"AB"} @0', '">\'م"', '-a @0']],
    ['CDATA is text as it stands', '<a><![CDATA[<b>&amp;]]></a>', ['+a @0', '"<b>&amp;"', '-a @0']],
    ['single quotes, spaces around "=" and ">" inside a value', "<a p = 'x>y' q=\"it's\"/>", ['+a {"p":"x>y","q":"it\'s"} @0', '-a @0']],
    ['line ends in text become "\\n", in values spaces; references keep theirs', '<a v="1\r\n2\t3&#10;">x\r\ny\rz</a>', ['+a {"v":"1 2 3\\n"} @0', '"x\\ny\\nz"', '-a @0']],
    ['white space between elements is text', '<a>\n  <b/>\n</a>', ['+a @0', '"\\n  "', '+b @1', '-b @1', '"\\n"', '-a @0']],
    ['an end tag may carry spaces', '<a></a  >', ['+a @0', '-a @0']],
  ];
  for (const [name, xml, want] of cases) {
    it(name, () => assert.deepEqual(events(xml), want));
  }

  const broken = [
    ['an element left open', '<a><b></b>'],
    ['a truncated document', '<a><b r="1"'],
    ['end tags out of order', '<a><b></a></b>'],
    ['an end tag without a start', '<a></a></b>'],
    ['an unknown entity', '<a>&nbsp;</a>'],
    ['a bare ampersand', '<a>a & b</a>'],
    ['a bare ampersand in a value', '<a v="a&b"/>'],
    ['an unquoted value', '<a v=1/>'],
    ['an attribute without a value', '<a v/>'],
    ['"<" in a value', '<a v="<"/>'],
    ['text outside the root', 'x<a/>'],
    ['two roots', '<a/><b/>'],
    ['no root', '<?xml version="1.0"?>'],
    ['an unterminated comment', '<a><!-- x</a>'],
    ['a document type with its own entities', '<!DOCTYPE a [<!ENTITY e "x">]><a>&e;</a>'],
    ['a character reference out of range', '<a>&#x110000;</a>'],
  ];
  for (const [name, xml] of broken) {
    it(`refuses ${name}`, () => assert.throws(() => events(xml), XmlError));
  }
});
