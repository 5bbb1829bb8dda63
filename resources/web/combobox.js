// The editable combos: a text input whose attribute "selectBoxOptions" lists its choices
// (separated by ";") offers them through a list of its own, "selectBoxOptions<id>".
// Inputs that already name a list (the item lines) keep it.
function createEditableSelect(input) {
  if (!input) return;
  input.setAttribute('autocomplete', 'off');
  var choices = input.getAttribute('selectBoxOptions');
  if (choices === null || input.getAttribute('list')) return;
  var list = document.createElement('datalist');
  list.id = 'selectBoxOptions' + input.id;
  choices.split(';').forEach(function (text) {
    if (text == '') return;
    var option = document.createElement('option');
    option.value = text;
    list.appendChild(option);
  });
  input.parentNode.appendChild(list);
  input.setAttribute('list', list.id);
}
function CloseCombobox() {}
