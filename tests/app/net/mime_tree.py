"""Prints the MIME tree of a received message: one line a part, two blanks of indent a
level, the content type, and the file name of an attachment after a blank."""
import email
import email.policy
import sys


def walk(part, depth):
    line = "  " * depth + part.get_content_type()
    if part.get_filename():
        line += " " + part.get_filename()
    print(line)
    if part.is_multipart():
        for child in part.iter_parts():
            walk(child, depth + 1)


with open(sys.argv[1], "rb") as f:
    walk(email.message_from_binary_file(f, policy=email.policy.default), 0)
