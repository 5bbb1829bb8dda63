// Reads an X12 file with an independent parser in its strict mode, which refuses an ISA
// that is not 106 characters and control numbers or counts that do not match in IEA, GE and
// SE. Prints the transaction sets' segments, one a line: the tag and the elements joined by
// "|". Exits 1 with the parser's message when the file is refused.
'use strict'
const fs = require('fs')
const { X12Parser } = require('node-x12')

try {
  const interchange = new X12Parser(true).parse(fs.readFileSync(process.argv[2], 'utf8'))
  if (!interchange.trailer) throw new Error('no IEA segment')
  for (const group of interchange.functionalGroups) {
    if (!group.trailer) throw new Error('no GE segment')
    for (const transaction of group.transactions) {
      if (!transaction.trailer) throw new Error('no SE segment')
      const segments = [transaction.header, ...transaction.segments, transaction.trailer]
      for (const segment of segments) {
        console.log([segment.tag, ...segment.elements.map(e => e.value)].join('|'))
      }
    }
  }
} catch (error) {
  console.log(`refused: ${error.message}`)
  process.exit(1)
}
