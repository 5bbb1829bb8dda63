// Dates as the pages write them: "YYYY-MM-DD".

function LDateToText(date) {
  var month = date.getMonth() + 1;
  var day = date.getDate();
  return date.getFullYear() + '-' + (month < 10 ? '0' : '') + month + '-' + (day < 10 ? '0' : '') + day;
}

// The date of a text "YYYY-MM-DD" (also with "/"), or null when it is not a real date.
function LTextToDate(text) {
  var parts = String(text).split(/[-\/]/);
  if (parts.length != 3) return null;
  var year = parseInt(parts[0], 10), month = parseInt(parts[1], 10), day = parseInt(parts[2], 10);
  var date = new Date(year, month - 1, day);
  if (isNaN(date.getTime()) || date.getFullYear() != year || date.getMonth() != month - 1 || date.getDate() != day)
    return null;
  return date;
}
