// The browser side of the item-lines editors: program text that every editor page
// carries. Values reach the page only through value and textContent.
#include "app/web/LWebDialogQV.h"

// Works with the item editor script, and each calls functions of the other, so a page needs both.
// parseReply splits at "&" and "=" before decoding, so an encoded "&" inside a value survives. Tax
// requests are numbered: if request 2 was sent before the answer to 1 arrives, that answer is
// dropped. UpdateCustInfo must set the document's tax 123 before pdlCustomerTaxSelChange, which
// reads it to choose the lines' taxes, and totals are requested last. Payment terms count from 1,
// so 2 selects index 1, clamped to the list. In the use list index 0 is blank, hence selectedIndex
// - 1 as type.
const char* const kWLAJAXHelperScript = R"JS(
function getURLParam(name) {
  var params = new URLSearchParams(window.location.search);
  for (const [key, value] of params) if (key.toLowerCase() == name.toLowerCase()) return value;
  return '';
}
function getPartUrl(name) { return getURLParam(name); }
function csrfToken() {
  var meta = document.querySelector('meta[name=csrf-token]');
  return meta ? meta.content : '';
}
function initAJAXRequest() { return new XMLHttpRequest(); }
function parseReply(text) {
  var values = {};
  text.split('&').forEach(function (pair) {
    var at = pair.indexOf('=');
    if (at < 0) return;
    var name = pair.substring(0, at).trim();
    try { values[name] = decodeURIComponent(pair.substring(at + 1)); } catch (e) { values[name] = ''; }
  });
  return values;
}
// Answers may come back out of order: only the last request's is shown.
var iTaxRequestSequence = 0;
function cbTaxSelChange(query, body) {
  var request = initAJAXRequest();
  var sequence = ++iTaxRequestSequence;
  request.open('POST', 'pdltaxselchange?' + query, true);
  request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  request.setRequestHeader('X-Tallion-CSRF', csrfToken());
  request.onreadystatechange = function () {
    if (sequence == iTaxRequestSequence) processCallBackTax(request);
  };
  request.send(body);
}
function getRequest(url, handle) {
  var request = initAJAXRequest();
  request.open('GET', url, true);
  request.onreadystatechange = function () { handle(request); };
  request.send(null);
}
function cbCustSelChange(url) { getRequest(url, processCallBack); }
function cbUseSelChange(url) { getRequest(url, processCallBackUseSelChange); }
function processCallBack(request) {
  if (request.readyState == 4 && request.status == 200) UpdateCustInfo(request.responseText);
}
function processCallBackUseSelChange(request) {
  if (request.readyState == 4 && request.status == 200) UpdateSelectList(request.responseText);
}
function customerName() {
  var edit = document.getElementById('109');
  if (edit) return trimAll(edit.value);
  var list = document.getElementById('108');
  return list && list.selectedIndex >= 0 ? trimAll(list.options[list.selectedIndex].text) : '';
}
// The documents a new one may start from belong to the customer chosen before.
function resetUseLists() {
  var use = document.getElementById('233');
  if (use) use.selectedIndex = 0;
  var select = document.getElementById('234');
  if (select) select.length = 0;
}
function onCustomerSelChange() {
  var list = document.getElementById('108'), edit = document.getElementById('109');
  if (list && edit && list.selectedIndex >= 0) edit.value = list.options[list.selectedIndex].text;
  generateRequestCustomer();
}
function onCustomerEditChange() {
  var list = document.getElementById('108'), edit = document.getElementById('109');
  if (!list || !edit) { generateRequestCustomer(); return; }
  var typed = trimAll(edit.value).toLowerCase();
  list.selectedIndex = -1;
  for (var i = 0; i < list.options.length; i++)
    if (trimAll(list.options[i].text).toLowerCase() == typed) { list.selectedIndex = i; break; }
  if (list.selectedIndex >= 0) generateRequestCustomer(); else generateRequestCustomerNew();
}
// A customer not yet in the list: nothing to ask about it.
function generateRequestCustomerNew() { resetUseLists(); }
function generateRequestCustomer() {
  resetUseLists();
  var customer = customerName();
  if (customer != '') cbCustSelChange('cbcustselchange?cust=' + encodeURIComponent(customer));
}
function setControlValue(id, value) {
  var control = document.getElementById(id);
  if (!control || value === undefined) return;
  if (control.tagName != 'SELECT') { control.value = value; return; }
  for (var i = 0; i < control.options.length; i++)
    if (control.options[i].text == value || control.options[i].value == value) { control.selectedIndex = i; return; }
}
function UpdateCustInfo(reply) {
  var values = parseReply(reply);
  setControlValue('130', values.address);
  setControlValue('136', values.shippingaddress);
  setControlValue('120', values.salesperson);
  var tax = parseInt(values.tax, 10), documentTax = document.getElementById('123');
  if (!isNaN(tax)) {
    iDefaultTaxRate = tax;
    if (documentTax && tax >= 0 && tax < documentTax.options.length) documentTax.selectedIndex = tax;
  }
  var terms = document.getElementById('115'), term = parseInt(values.paymentterms, 10);
  if (terms && !isNaN(term) && terms.options.length)
    terms.selectedIndex = Math.max(0, Math.min(term - 1, terms.options.length - 1));
  setControlValue('117', values.paymenttermsdays);
  if (typeof doChangePaymentTerms == 'function') doChangePaymentTerms();
  if (typeof pdlCustomerTaxSelChange == 'function') pdlCustomerTaxSelChange();
  generateRequestTax();
}
function generateRequestUse() {
  var use = document.getElementById('233'), select = document.getElementById('234');
  if (select) select.length = 0;
  if (!use || use.selectedIndex < 1) return;
  var id = document.getElementsByName('id')[0];
  cbUseSelChange('cbuseselchange?cust=' + encodeURIComponent(customerName()) + '&type=' +
                 (use.selectedIndex - 1) + '&current_draft=' + encodeURIComponent(id ? id.value : ''));
}
function UpdateSelectList(reply) {
  var select = document.getElementById('234');
  if (!select) return;
  select.length = 0;
  select.add(new Option('', ''));
  reply.split(',').forEach(function (key) {
    key = key.trim();
    if (key == '') return;
    try { key = decodeURIComponent(key); } catch (e) { return; }
    select.add(new Option(key, key));
  });
}
function generateRequestSelect() {
  var use = document.getElementById('233'), select = document.getElementById('234');
  if (!use || !select || select.selectedIndex < 1) return;
  var key = encodeURIComponent(select.options[select.selectedIndex].value);
  var type = use.selectedIndex - 1;
  window.location = 'invoiceprop?type=all&' + (type == 0 ? 'quoteid=' + key + '&cncl=invoicelist' :
                                               type == 1 ? 'orderid=' + key : 'fromdraftid=' + key);
}
function processCallBackTax(request) {
  if (request.readyState == 4 && request.status == 200) UpdateTotalInfo(request.responseText);
}
function isListBlank() {
  var rows = itemRows();
  for (var i = 0; i < rows.length; i++) if (rowInput(rows[i], 0).value != '-1') return false;
  return true;
}
function testListInput() {
  var rows = itemRows();
  if (rows.length == 0) return false;
  for (var i = 0; i < rows.length; i++) {
    if (rowInput(rows[i], 0).value == '-1') continue;
    if (!IsNumber(rowInput(rows[i], 0).value) || !IsCurrency(rowInput(rows[i], 3).value)) return false;
  }
  return true;
}
)JS";

const char* const kWLItemEditorScript = R"JS(
var szDiscountRangeMessage = '割引率は100以下の正の数でなければなりません。';
function findTable() { return document.querySelector('table.hltbl'); }
function itemRows() {
  var table = findTable();
  var rows = [];
  if (!table) return rows;
  for (var i = 1; i < table.rows.length; i++)
    if (table.rows[i].querySelector('input')) rows.push(table.rows[i]);
  return rows;
}
function rowBase(row) { return parseInt(row.querySelector('input').id, 10); }
function rowInput(row, offset) { return document.getElementById(String(rowBase(row) + offset)); }
function trimAll(text) { return String(text).trim(); }
function digitsOf(text) { return String(text).replace(/[０-９]/g, function (c) { return String.fromCharCode(c.charCodeAt(0) - 0xFEE0); }); }
function IsNumber(text) {
  var t = digitsOf(trimAll(text)).split(szThousandsSymbol).join('').replace(cDecimalCharacter, '.');
  return t != '' && /^-?[0-9]*\.?[0-9]*$/.test(t) && /[0-9]/.test(t);
}
function LLocaleFormatTextToFloat(text) {
  if (!IsNumber(text)) return 0;
  return parseFloat(digitsOf(trimAll(text)).split(szThousandsSymbol).join('').replace(cDecimalCharacter, '.'));
}
function LLocaleFormatPercentagesToFloat(text) { return LLocaleFormatTextToFloat(String(text).replace('%', '')); }
// Minor units with their own decimals: [amount, decimals].
function LFormatPriceTextToCurrencyExtraDigits(text) {
  var t = digitsOf(String(text));
  var negative = t.indexOf('-') >= 0;
  var whole = '', fraction = '', inFraction = false;
  for (var i = 0; i < t.length; i++) {
    var c = t.charAt(i);
    if (c == cDecimalCharacter) inFraction = true;
    else if (c >= '0' && c <= '9') { if (inFraction) { if (fraction.length < 5) fraction += c; } else whole += c; }
  }
  var decimals = Math.max(fraction.length, iCurrencyDigits);
  while (fraction.length < decimals) fraction += '0';
  var limit = Math.pow(10, 13);
  var amount = Math.min(parseInt(whole || '0', 10), limit) * Math.pow(10, decimals) + parseInt(fraction || '0', 10);
  return [negative ? -amount : amount, decimals];
}
function LLocaleFormatTextToCurrency(text) { return LFormatPriceTextToCurrencyExtraDigits(text)[0]; }
function IsCurrency(text) { var t = trimAll(text); return t == '' || /[0-9０-９]/.test(t); }
function LLocaleFormatCurrencyToTextNoCurrencySymbol(amount, decimals) {
  var negative = amount < 0;
  var digits = String(Math.abs(amount));
  while (digits.length <= decimals) digits = '0' + digits;
  var whole = digits.substring(0, digits.length - decimals);
  var fraction = digits.substring(digits.length - decimals);
  whole = whole.replace(/\B(?=(\d{3})+(?!\d))/g, szThousandsSymbol);
  return (negative ? '-' : '') + whole + (decimals > 0 ? cDecimalCharacter + fraction : '');
}
function LLocaleFormatCurrencyToText(amount, decimals) {
  if (decimals === undefined) decimals = iCurrencyDigits;
  var text = LLocaleFormatCurrencyToTextNoCurrencySymbol(Math.abs(amount), decimals);
  text = iCurrencyOrder == 0 ? szCurrencySymbol + text : text + szCurrencySymbol;
  return (amount < 0 ? '-' : '') + text;
}
function isPercentageRow(row) { return iDiscountFixed == itemRows().indexOf(row) + 1; }
function discountInRange(row) {
  var text = trimAll(rowInput(row, 4).value);
  if (text == '') return true;
  var value = LLocaleFormatPercentagesToFloat(text);
  if (!IsNumber(text.replace('%', '')) || value < 0 || value > 100) {
    alert(szDiscountRangeMessage);
    rowInput(row, 4).value = '';
    return false;
  }
  return true;
}
function fillCombos() {
  var codes = document.getElementById('itemcodes');
  var descriptions = document.getElementById('itemdescriptions');
  if (!codes || codes.options.length) return;
  aItems.forEach(function (item) {
    var code = document.createElement('option');
    code.value = item[0];
    codes.appendChild(code);
    var description = document.createElement('option');
    description.value = item[1];
    descriptions.appendChild(description);
  });
}
// The combo offers only the choices that start with what is typed, ignoring case.
function showMatchingOptions(input) {
  if (!input || !input.list) return;
  var typed = input.value.toLowerCase();
  for (var i = 0; i < input.list.options.length; i++) {
    var option = input.list.options[i];
    option.disabled = option.value.toLowerCase().indexOf(typed) != 0;
  }
}
function qvcomboItemMatchesShow(input) { showMatchingOptions(input); }
function qvcomboItemDescriptionMatchesShow(input) { showMatchingOptions(input); }
// A new line's cell shows where its column's title shows, so every cell stands under its
// title at every width.
function newCell(row, align) {
  var cell = row.insertCell(-1);
  cell.className = 'hltd';
  cell.align = align;
  var title = findTable().rows[0].cells[cell.cellIndex];
  if (title && title.style.display == 'none') cell.style.display = 'none';
  return cell;
}
function newInput(cell, id, size, value) {
  var input = document.createElement('input');
  input.type = 'text';
  input.id = input.name = String(id);
  input.size = size;
  input.value = value;
  cell.appendChild(input);
  return input;
}
function doAddRow(kind) {
  var table = findTable();
  if (!table) return;
  fillCombos();
  for (var i = table.rows.length - 1; i >= 1; i--)
    if (!table.rows[i].querySelector('input')) table.deleteRow(i);
  if (kind == 2) showDiscountColumn();
  var count = itemRows().length;
  var base = 400 + 10 * count;
  var row = table.insertRow(-1);
  row.className = count % 2 == 0 ? 'tr1' : 'tr0';
  var qty = newInput(newCell(row, 'center'), base, bSmallScreen ? 3 : 5, '1');
  qty.onblur = function () { doQtyChange(qty); };
  var code = newInput(newCell(row, 'center'), base + 1, 15, kind ? szDiscountText : '');
  code.setAttribute('list', 'itemcodes');
  if (bSmallScreen) code.style.width = '5em';
  code.onchange = function () { doItemChange(code); };
  code.oninput = function () { qvcomboItemMatchesShow(code); };
  var description = newInput(newCell(row, 'left'), base + 2, 15, kind ? szDiscountText : '');
  description.setAttribute('list', 'itemdescriptions');
  if (bSmallScreen) description.style.width = '5em';
  description.onchange = function () { doItemChangeDescr(description); };
  description.oninput = function () { qvcomboItemDescriptionMatchesShow(description); };
  var price = newInput(newCell(row, 'right'), base + 3, bSmallScreen ? 8 : 10, LLocaleFormatCurrencyToText(0));
  price.onblur = function () { doUnitValueChange(price); };
  var discount = newInput(newCell(row, 'right'), base + 4, 10,
                          (0).toFixed(2).replace('.', cDecimalCharacter) + '%');
  discount.onblur = function () { doUnitValueChange(discount); };
  var tax = document.createElement('select');
  tax.id = tax.name = String(base + 5);
  tax.style.width = bSmallScreen ? '5em' : '7em';
  aItemTax.forEach(function (text, index) {
    var option = document.createElement('option');
    option.value = index + '$' + text;
    option.textContent = text;
    tax.appendChild(option);
  });
  if (kind && aItemTax.length > 1) tax.selectedIndex = 1;
  tax.onchange = function () { generateRequestTax(); };
  newCell(row, 'center').appendChild(tax);
  var total = newInput(newCell(row, 'right'), base + 6, bSmallScreen ? 8 : 10, LLocaleFormatCurrencyToText(0));
  total.readOnly = true;
  var trash = document.createElement('img');
  trash.src = 'trash.gif';
  trash.width = trash.height = 16;
  trash.title = '品目を削除';
  trash.onclick = function () { doDeleteRow(trash); };
  newCell(row, 'center').appendChild(trash);
  document.getElementsByName('iRowLength')[0].value = String(count + 1);
  if (kind == 2) {
    qty.readOnly = price.readOnly = true;
    tax.disabled = true;
    iDiscountFixed = count + 1;
    document.getElementsByName('iDiscountFixed')[0].value = String(iDiscountFixed);
    var button = document.getElementById(String(szDiscountPercentageButton));
    if (button) button.disabled = true;
  }
  testInput();
}
function doDeleteRow(image) {
  if (!confirm(szDeleteRowQuestion)) return;
  var row = image.closest('tr');
  rowInput(row, 0).value = '-1';
  row.style.display = 'none';
  if (isPercentageRow(row)) {
    iDiscountFixed = iNoDiscountFixedItem;
    document.getElementsByName('iDiscountFixed')[0].value = String(iNoDiscountFixedItem);
    var button = document.getElementById(String(szDiscountPercentageButton));
    if (button) button.disabled = false;
  }
  if (isListBlank()) disableSubmitButtons(); else enableSubmitButtons();
  generateRequestTax();
}
function showDiscountColumn() {
  bDontShowDiscountColumn = false;
  var table = findTable();
  if (!table) return;
  for (var i = 0; i < table.rows.length; i++)
    if (table.rows[i].cells.length > 4) table.rows[i].cells[4].style.display = '';
}
// Line totals and taxes come from the server's answer to the tax request.
function afterChange(row) {
  if (!discountInRange(row)) return;
  testInput();
  colourRows();
  generateRequestTax();
}
function doQtyChange(input) {
  var row = input.closest('tr');
  if (!IsNumber(input.value)) input.value = rowInput(row, 1).value ? '0' : '';
  if (!IsCurrency(rowInput(row, 3).value)) return;
  afterChange(row);
}
function itemByField(field, text) {
  for (var i = 0; i < aItems.length; i++) if (aItems[i][field] == text) return aItems[i];
  return null;
}
// The line's tax for an item: 非課税 of the document, else the item's own by its name (the
// first entry, デフォルト, when it has none or the list no longer holds it).
function lineTaxIndex(select, item) {
  var documentTax = document.getElementById('123');
  if (documentTax && documentTax.selectedIndex > 0) return documentTax.selectedIndex;
  for (var i = 0; item && i < select.options.length; i++) {
    var value = select.options[i].value;
    if (value.substring(value.indexOf('$') + 1) == item[3]) return i;
  }
  return 0;
}
function takeItem(row, item) {
  rowInput(row, 1).value = item[0];
  rowInput(row, 2).value = item[1];
  rowInput(row, 3).value = item[2];
  var select = rowInput(row, 5);
  select.selectedIndex = lineTaxIndex(select, item);
}
function doItemChange(input) {
  var row = input.closest('tr');
  if (isPercentageRow(row)) { input.value = szDiscountText; return; }
  var item = itemByField(0, input.value);
  if (item) takeItem(row, item);
  afterChange(row);
}
function doItemChangeDescr(input) {
  var row = input.closest('tr');
  if (isPercentageRow(row)) { input.value = szDiscountText; return; }
  var item = itemByField(1, input.value);
  if (item) takeItem(row, item);
  afterChange(row);
}
function doUnitValueChange(input) {
  var row = input.closest('tr');
  if (!IsNumber(rowInput(row, 0).value) && !isPercentageRow(row)) return;
  var price = rowInput(row, 3);
  if (rowInput(row, 1).value == szDiscountText && !isPercentageRow(row) &&
      LLocaleFormatTextToCurrency(price.value) > 0) {
    alert('定額割引の単価は、マイナスの金額で入力してください（例: -500）。');
    price.value = '';
  }
  if (!IsCurrency(price.value)) { alert('正しい単価を入力してください。'); return; }
  var parsed = LFormatPriceTextToCurrencyExtraDigits(price.value);
  if (price.value != '') price.value = LLocaleFormatCurrencyToText(parsed[0], parsed[1]);
  var discount = rowInput(row, 4);
  if (!discountInRange(row)) return;
  if (trimAll(discount.value) != '')
    discount.value = LLocaleFormatPercentagesToFloat(discount.value).toFixed(2).replace('.', cDecimalCharacter) + '%';
  testInput();
  colourRows();
  generateRequestTax();
}
// Rows whose item would fall below its warning quantity turn red (not while a document is
// made from another, whose stock the source already counted).
function colourRows() {
  var origid = document.getElementsByName('origid')[0];
  if (origid && origid.value != '') return;
  var rows = itemRows().filter(function (row) { return rowInput(row, 0).value != '-1'; });
  rows.forEach(function (row) {
    var code = rowInput(row, 1).value, item = itemByField(0, code), red = false;
    if (item && item[4] > 0) {
      var ordered = 0;
      rows.forEach(function (other) {
        if (rowInput(other, 1).value == code) ordered += LLocaleFormatTextToFloat(rowInput(other, 0).value);
      });
      red = item[5] - ordered < item[4];
    }
    for (var i = 0; i < 7 && i < row.cells.length; i++) {
      row.cells[i].style.color = red ? 'red' : '';
      var control = row.cells[i].querySelector('input, select');
      if (control) control.style.color = red ? 'red' : '';
    }
  });
}
function doRowColorChange() { colourRows(); }
function doChangeDate() {
  var date = document.getElementById('213');
  if (date && trimAll(date.value) == '') alert('有効な日付を入力してください。');
}
function doChangePaymentTerms() {
  var terms = document.getElementById('115'), days = document.getElementById('117');
  if (terms && days) days.disabled = terms.selectedIndex != 1;
}
function doChangeDays() {
  var days = document.getElementById('117');
  if (days && !/^[0-9]+$/.test(trimAll(digitsOf(days.value)))) alert('正しい日数を入力してください。');
}
function doChangeShippingCost() {
  var shipping = document.getElementById('138');
  if (!shipping) return;
  if (!IsCurrency(shipping.value)) {
    alert('正しい送料を入力してください。詳細入力のみ（無料の品目）の場合、0を入力してください。');
    return;
  }
  var parsed = LFormatPriceTextToCurrencyExtraDigits(shipping.value);
  shipping.value = LLocaleFormatCurrencyToText(parsed[0], parsed[1]);
  generateRequestTax();
  testInput();
}
// The editor again, started from the chosen order, quote or invoice (110).
function reloadFromSource(page, sourceName, withOldRate) {
  var source = document.getElementById('110');
  if (!source) return;
  // A pull-down's value is "index$key".
  var value = trimAll(source.tagName == 'SELECT' ? source.value.substring(source.value.indexOf('$') + 1) : source.value);
  if (value == '') return;
  var cncl = getURLParam('cncl');
  var query = 'type=' + encodeURIComponent(getURLParam('type'));
  if (cncl == '') query += '&id=' + encodeURIComponent(getURLParam('id'));
  if (withOldRate) query += '&oldrate=' + encodeURIComponent(getURLParam('oldrate'));
  if (cncl != '') query += '&cncl=' + encodeURIComponent(cncl);
  window.location = page + '?' + query + '&' + sourceName + '=' + encodeURIComponent(value);
}
function doChangeOrder() {
  var source = document.getElementById('110');
  if (!source) return;
  var options = source.tagName == 'SELECT' ? source.options : (source.list ? source.list.options : []);
  var typed = trimAll(source.value), offered = false;
  for (var i = 0; i < options.length; i++) if (trimAll(options[i].value) == typed) offered = true;
  if (offered) reloadFromSource('invoiceprop', 'orderid', false);
}
function doChangeQuote() { reloadFromSource('orderprop', 'quoteid', true); }
function doChangeInvoice() { reloadFromSource('creditnoteprop', 'invoiceid', true); }
function pdlCustomerTaxSelChange() {
  var documentTax = document.getElementById('123');
  if (!documentTax) return;
  itemRows().forEach(function (row) {
    if (rowInput(row, 0).value == '-1' || isPercentageRow(row)) return;
    var select = rowInput(row, 5);
    select.selectedIndex = lineTaxIndex(select, itemByField(0, rowInput(row, 1).value));
  });
}
var aSubmitCaptions = ['記録方法', 'PDFを作成', '下書きとして保存', '定期発行として保存', '記録後印刷',
  '記録してFAX送信', '記録してFax送信', '記録してメール送信', '履歴を保存', '記録して入金処理', '記録して適用'];
function setSubmitButtons(disabled, ignorePrivileges) {
  if (nPrivileges == 3 && !ignorePrivileges) return;
  document.querySelectorAll('[name=submit]').forEach(function (button) {
    if (aSubmitCaptions.indexOf(trimAll(button.value)) >= 0) button.disabled = disabled;
  });
}
// The editors' print button records as well: it waits for valid input like the others.
aSubmitCaptions.push('記録して印刷');
function payButton() {
  var found = null;
  document.querySelectorAll('[name=submit]').forEach(function (button) {
    if (trimAll(button.value) == '記録して入金処理') found = button;
  });
  return found;
}
function enablePayButton() {
  var button = payButton();
  if (button && nPrivileges != 3) button.disabled = false;
}
function hidePayButton() {
  var button = payButton();
  if (button) { button.disabled = true; button.style.display = 'none'; }
}
function disableSubmitButtons(ignorePrivileges) { setSubmitButtons(true, ignorePrivileges); }
function enableSubmitButtons(ignorePrivileges) { setSubmitButtons(false, ignorePrivileges); }
// The working copy the page edits: the amounts its document keeps, and its recorded rates
// when they are kept, total it.
function workingCopyQuery() {
  var copy = document.getElementById('id');
  if (!copy) return '';
  return '&id=' + encodeURIComponent(copy.value) + (getURLParam('oldrate') == 'true' ? '&oldrate=true' : '');
}
// The name a choice of the taxes carries ("<position>$<name>"): the server takes taxes by name.
function chosenName(select) {
  if (!select || select.selectedIndex < 0) return '';
  var value = select.options[select.selectedIndex].value;
  return value.substring(value.indexOf('$') + 1);
}
function requestTaxTotals() {
  if (!testListInput() && isListBlank() && itemRows().length == 0) return;
  var documentTax = document.getElementById('123');
  var rows = itemRows(), body = 'reservedpara=0', n = 0, fixed = iNoDiscountFixedItem;
  for (var i = 0; i < rows.length; i++) {
    if (rowInput(rows[i], 0).value == '-1') continue;
    if (isPercentageRow(rows[i])) fixed = n + 1;
    var price = LFormatPriceTextToCurrencyExtraDigits(rowInput(rows[i], 3).value);
    body += '&Qty' + n + '=' + encodeURIComponent(rowInput(rows[i], 0).value) +
            '&UnitValue' + n + '=' + encodeURIComponent(LLocaleFormatCurrencyToTextNoCurrencySymbol(price[0], price[1])) +
            '&Discount' + n + '=' + encodeURIComponent(LLocaleFormatPercentagesToFloat(rowInput(rows[i], 4).value)) +
            '&TaxName' + n + '=' + encodeURIComponent(chosenName(rowInput(rows[i], 5)));
    n++;
  }
  var shipping = document.getElementById('138'), shippingTax = document.getElementById('215');
  cbTaxSelChange('cbtax=' + (documentTax ? documentTax.selectedIndex : 0) + '&itemcount=' + n +
                 (shippingTax ? '&shtax=' + encodeURIComponent(chosenName(shippingTax)) : '') +
                 '&bDontShowDiscountColumn=' + (bDontShowDiscountColumn ? 'true' : 'false') +
                 '&iDiscountFixed=' + fixed + (shipping ? '&sc=' + encodeURIComponent(shipping.value) : '') +
                 workingCopyQuery(), body);
}
function setText(id, text) {
  var element = document.getElementById(id);
  if (!element) return;
  element.textContent = '';
  var bold = document.createElement('b');
  bold.textContent = text;
  element.appendChild(bold);
  element.style.display = text ? '' : 'none';
}
function UpdateTotalInfo(reply) {
  for (var i = 1; i <= iTaxRatesCount; i++) setText('text' + i, '');
  ['textt', 'textst', 'textsc'].forEach(function (id) { setText(id, ''); });
  var values = parseReply(reply);
  for (var name in values) {
    if (name == 'textt' || name == 'textst' || name == 'textsc') setText(name, values[name]);
    else if (/^tax[0-9]+$/.test(name)) setText('text' + name.substring(3), values[name]);
  }
  var n = 0;
  itemRows().forEach(function (row) {
    if (rowInput(row, 0).value == '-1') return;
    var total = values['line' + n++];
    if (total !== undefined) rowInput(row, 6).value = total;
  });
  if (values.fixeddisc !== undefined && iDiscountFixed != iNoDiscountFixedItem) {
    var row = itemRows()[iDiscountFixed - 1];
    if (row) rowInput(row, 3).value = rowInput(row, 6).value = values.fixeddisc;
  }
}
function doOnLoad() {
  fillCombos();
  if (nPrivileges == 3 || (typeof bAllowEditing != 'undefined' && !bAllowEditing)) disableSubmitButtons(true);
  else enableSubmitButtons();
  if (typeof bNewInvoice != 'undefined' && !bNewInvoice) {
    var pay = payButton();
    if (pay) pay.disabled = true;
  }
  if (iDiscountFixed != iNoDiscountFixedItem) {
    var button = document.getElementById(String(szDiscountPercentageButton));
    if (button) button.disabled = true;
  }
  doChangePaymentTerms();
  colourRows();
  if (typeof EvOnLoad == 'function') EvOnLoad();
}
window.addEventListener('load', doOnLoad);
)JS";
