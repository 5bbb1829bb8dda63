// Messages beside a dialog's controls and above the dialog. Messages are text: line
// feeds become line breaks, nothing becomes markup.

function LMessageNodes(parent, message) {
  var lines = String(message).split('\n');
  for (var i = 0; i < lines.length; i++) {
    if (i) parent.appendChild(document.createElement('br'));
    parent.appendChild(document.createTextNode(lines[i]));
  }
}

function LRemoveMessages() {
  var box = document.getElementById('errorTag');
  if (box) box.parentNode.removeChild(box);
  var rows = document.querySelectorAll('tr.invalidRow');
  for (var i = 0; i < rows.length; i++) rows[i].parentNode.removeChild(rows[i]);
}

function LPopupBoxError(message) {
  LRemoveMessages();
  var box = document.createElement('div');
  box.id = 'errorTag';
  box.className = 'centerwrapper';
  var inner = document.createElement('div');
  inner.style.color = '#a00000';
  inner.style.fontWeight = 'bold';
  inner.style.fontSize = 'medium';
  LMessageNodes(inner, message);
  box.appendChild(inner);
  var container = document.getElementById('dialogcontainer');
  if (container && container.parentNode) container.parentNode.insertBefore(box, container);
  else document.body.insertBefore(box, document.body.firstChild);
}

function LPopupControlMessage(id, message) {
  var control = document.getElementById(id);
  if (!control) { LPopupBoxError(message); return; }
  LRemoveMessages();
  var row = document.createElement('tr');
  row.className = 'invalidRow';
  var cell = document.createElement('td');
  cell.colSpan = 2;
  var text = document.createElement('div');
  text.id = 'invalidTag';
  text.style.color = '#a00000';
  LMessageNodes(text, message);
  cell.appendChild(text);
  row.appendChild(cell);
  var controlRow = control.closest('tr');
  if (controlRow) controlRow.parentNode.insertBefore(row, controlRow);
  control.focus();
}

// A small box that closes when the user clicks elsewhere (the date picker's).
function LPopupBox(x, y) {
  LClosePopupBox();
  var box = document.createElement('div');
  box.id = 'popupBox';
  box.className = 'popupbox';
  box.style.left = x + 'px';
  box.style.top = y + 'px';
  document.body.appendChild(box);
  setTimeout(function() { document.addEventListener('click', LPopupOutside, false); }, 0);
  return box;
}

function LPopupOutside(event) {
  var box = document.getElementById('popupBox');
  if (box && !box.contains(event.target)) LClosePopupBox();
}

function LClosePopupBox() {
  var box = document.getElementById('popupBox');
  if (box) box.parentNode.removeChild(box);
  document.removeEventListener('click', LPopupOutside, false);
}
