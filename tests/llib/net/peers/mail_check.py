"""Reads one received message (the file named by the first argument) with the email
package's default policy and prints what a mail program would see:

  defect <header or part>: <defect>    every defect the parser noted
  subject|from|to|message-id: <text>   the decoded header texts
  part <type> <file name>              each leaf part
"""
import email
import email.policy
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)

for key in ("subject", "from", "to", "message-id"):
    print("%s: %s" % (key, message[key]))
for part in message.walk():
    for defect in part.defects:
        print("defect %s: %r" % (part.get_content_type(), defect))
    for name, value in part.items():
        for defect in getattr(value, "defects", ()):
            print("defect %s: %r" % (name, defect))
    if part.is_multipart():
        continue
    print("part %s %s" % (part.get_content_type(), part.get_filename() or ""))
