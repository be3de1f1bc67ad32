# Sample program for Quillpad: Python.
# A small inventory report: it reads stock records, checks them, groups them
# by warehouse and prints what must be reordered.

import json
import sys
from dataclasses import dataclass, field


@dataclass
class Item:
    """One stock record."""

    sku: str
    quantity: int = 0
    tags: list[str] = field(default_factory=list)


async def fetch_prices(client, skus):
    async with client.session() as session:
        return {sku: await session.price(sku) for sku in skus}


RECORDS = '''[
    {"sku": "A-100", "quantity": 4, "warehouse": "north"},
    {"sku": "B-200", "quantity": 0, "warehouse": "south"},
    {"sku": "C-300", "quantity": 17, "warehouse": "north", "tags": ["bulk"]}
]'''
limit = int(sys.argv[1]) if len(sys.argv) > 1 else 5
by_house: dict[str, list[Item]] = {}
reorder = []

try:
    rows = json.loads(RECORDS)
except json.JSONDecodeError as error:
    print(f"bad records: {error!r}", file=sys.stderr)
    raise SystemExit(1) from error
else:
    print(f"{len(rows)} records read")
finally:
    print("done reading")

for row in rows:
    if not row.get("sku"):
        continue  # a record without its key is skipped
    item = Item(row["sku"], row.get("quantity", 0), row.get("tags", []))
    by_house.setdefault(row["warehouse"], []).append(item)
    if item.quantity == 0:
        reorder.append(item.sku); print("out of stock:", item.sku)
    elif item.quantity < limit:
        reorder.append(item.sku)
    else:
        pass
else:
    print("all records checked")

while reorder:
    sku = reorder.pop()
    match sku.split("-"):
        case ["A", number]:
            print(f"{sku}: order {int(number) // 10} boxes")
        case ["B", _] | ["C", _] if (n := len(sku)) > 3:
            print(f"{sku}: ask the supplier ({n})")
        case _:
            break

with open("report.txt", "w") as out:
    for house, items in sorted(by_house.items()):
        total = sum(i.quantity for i in items)
        out.write(f"{house:<10}{total:>6}\n")

assert total >= 0, "negative stock"
del by_house
keep = lambda item: "bulk" in item.tags
print("report written", \
      keep)
