"""JSON as the content files are written: objects and lists that fit on a line of 100 stay on
one line; objects with children and longer ones open up, two spaces per level."""
import json


def dumps(value, level=0):
    pad = "  " * level
    one = json.dumps(value, ensure_ascii=False)
    if isinstance(value, dict):
        if len(one) + len(pad) <= 100 and "children" not in value:
            return one
        items = [f'{pad}  {json.dumps(k, ensure_ascii=False)}: {dumps(v, level + 1).lstrip()}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + f"\n{pad}}}"
    if isinstance(value, list):
        if len(one) + len(pad) <= 100:
            return one
        return "[\n" + ",\n".join(f"{pad}  " + dumps(v, level + 1).lstrip() for v in value) + f"\n{pad}]"
    return one
