// Calls of the pages to their own server. Every POST carries the session's token from
// the page's <meta name=csrf-token>; a dialog's answer is the server's JavaScript.

function GetCsrfToken() {
  var meta = document.querySelector('meta[name=csrf-token]');
  return meta ? meta.getAttribute('content') : '';
}

// One control as name=value (URI-encoded); empty for an unchecked box.
function GetArg(element) {
  if (!element) return '';
  var name = element.name || element.id;
  if (!name) return '';
  if ((element.type == 'checkbox' || element.type == 'radio') && !element.checked) return '';
  return encodeURIComponent(name) + '=' + encodeURIComponent(element.value);
}

// The fields of a form as name=value pairs, each followed by "&"; buttons are left out.
function GetParams(formId) {
  var form = document.getElementById(formId);
  var result = '';
  if (!form) return result;
  for (var i = 0; i < form.elements.length; i++) {
    var element = form.elements[i];
    if (!element.name || element.disabled) continue;
    if (element.type == 'submit' || element.type == 'button' || element.type == 'reset') continue;
    var pair = GetArg(element);
    if (pair.length != 0) result += pair + '&';
  }
  return result;
}

function SimpleAjaxCall(url, params, onDone, onError, onTimeout, timeoutMs) {
  var request = new XMLHttpRequest();
  request.open('POST', url, true);
  request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  request.setRequestHeader('X-Tallion-CSRF', GetCsrfToken());
  if (timeoutMs) request.timeout = timeoutMs;
  request.onload = function() {
    if (request.status == 200) {
      if (onDone) onDone(request.responseText);
    } else if (onError) {
      onError(request.status);
    }
  };
  request.onerror = function() { if (onError) onError(0); };
  request.ontimeout = function() { if (onTimeout) onTimeout(); };
  request.send(params);
}

// The server's answer to a dialog or page command is JavaScript of its own making.
function HandleAjaxJSReturn(text) {
  if (text) (0, eval)(text);
}
