// The calendar beside a date input: NewCalendar(event, id) opens it under the button;
// a click on a day writes the date into the input. Uses aMonthNames, aWeekDayNames,
// aSelectDate and aTodayIs of the page.

function NewCalendar(event, id) {
  var input = document.getElementById(id);
  if (!input) return;
  var shown = LTextToDate(input.value) || new Date();
  var button = event.currentTarget || event.target;
  var place = getOffset(button);
  var box = LPopupBox(place.left, place.top + button.offsetHeight + 2);
  LDrawCalendar(box, input, shown.getFullYear(), shown.getMonth());
  if (event.stopPropagation) event.stopPropagation();
}

function LDrawCalendar(box, input, year, month) {
  while (box.firstChild) box.removeChild(box.firstChild);
  var table = document.createElement('table');
  table.className = 'calendar';
  var head = table.insertRow(-1);
  var previous = head.insertCell(-1);
  previous.textContent = '\u25C0';
  previous.className = 'calnav';
  previous.onclick = function(e) { e.stopPropagation(); LDrawCalendar(box, input, month == 0 ? year - 1 : year, (month + 11) % 12); };
  var title = head.insertCell(-1);
  title.colSpan = 5;
  title.className = 'caltitle';
  title.textContent = year + '年 ' + aMonthNames[month];
  var next = head.insertCell(-1);
  next.textContent = '\u25B6';
  next.className = 'calnav';
  next.onclick = function(e) { e.stopPropagation(); LDrawCalendar(box, input, month == 11 ? year + 1 : year, (month + 1) % 12); };
  var names = table.insertRow(-1);
  for (var i = 0; i < 7; i++) names.insertCell(-1).textContent = aWeekDayNames[i];
  // Weeks start on Monday.
  var first = new Date(year, month, 1);
  var offset = (first.getDay() + 6) % 7;
  var days = new Date(year, month + 1, 0).getDate();
  var row = table.insertRow(-1);
  for (var blank = 0; blank < offset; blank++) row.insertCell(-1);
  for (var day = 1; day <= days; day++) {
    if ((offset + day - 1) % 7 == 0 && day != 1) row = table.insertRow(-1);
    var cell = row.insertCell(-1);
    cell.textContent = day;
    cell.className = 'calday';
    cell.title = aSelectDate;
    cell.onclick = (function(d) {
      return function() { input.value = LDateToText(new Date(year, month, d)); LClosePopupBox(); };
    })(day);
  }
  var foot = table.insertRow(-1).insertCell(-1);
  foot.colSpan = 7;
  foot.className = 'caltoday';
  foot.textContent = aTodayIs + ': ' + LDateToText(new Date());
  foot.onclick = function() { input.value = LDateToText(new Date()); LClosePopupBox(); };
  box.appendChild(table);
}
