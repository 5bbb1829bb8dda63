// The editable combos of the item lines: the inputs offer their choices through a datalist
// that the editor script fills; nothing else is needed here.
function CloseCombobox() {}
