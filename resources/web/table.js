// Sorting of the lists in the browser: a click on a header cell marked data-sort sorts
// the rows by the cells' data-order values (ignoring case); a second click reverses.
// The table's data-sortcolumn and data-asc tell how the server sorted it; a table of
// data-paged shows one page of the rows, and a click asks the server for the sorted rows.

function LCompareOrder(a, b) {
  a = a.toLowerCase();
  b = b.toLowerCase();
  return a < b ? -1 : (a > b ? 1 : 0);
}

function LSortTable(table, column, ascending) {
  var body = table.tBodies[0];
  if (!body) return;
  var rows = Array.prototype.slice.call(body.rows);
  rows.sort(function(x, y) {
    var a = x.cells[column] ? (x.cells[column].getAttribute('data-order') || x.cells[column].textContent) : '';
    var b = y.cells[column] ? (y.cells[column].getAttribute('data-order') || y.cells[column].textContent) : '';
    var c = LCompareOrder(a, b);
    return ascending ? c : -c;
  });
  for (var i = 0; i < rows.length; i++) body.appendChild(rows[i]);
  table.setAttribute('data-sortcolumn', column);
  table.setAttribute('data-asc', ascending ? 1 : 0);
}

function LInitSortableTables() {
  var tables = document.querySelectorAll('table.hltbl');
  for (var t = 0; t < tables.length; t++) {
    (function(table) {
      var headers = table.tHead ? table.tHead.rows[0].cells : [];
      for (var i = 0; i < headers.length; i++) {
        if (headers[i].getAttribute('data-sort') != 'true') continue;
        (function(column) {
          headers[column].addEventListener('click', function() {
            var current = parseInt(table.getAttribute('data-sortcolumn'), 10);
            var ascending = table.getAttribute('data-asc') == '1';
            if (table.getAttribute('data-paged') == '1') {
              // A page holds a slice of the rows: the server sorts them all.
              var index = parseInt(headers[column].getAttribute('data-col'), 10);
              var query = new URLSearchParams(location.search);
              query.set('iCol', index);
              query.set('bAsc', current == index && ascending ? 0 : 1);
              query.delete('page');
              location.search = query.toString();
              return;
            }
            LSortTable(table, column, current == column ? !ascending : true);
          }, false);
        })(i);
      }
    })(tables[t]);
  }
}

if (document.readyState == 'loading') document.addEventListener('DOMContentLoaded', LInitSortableTables, false);
else LInitSortableTables();
