// Sample program for Quillpad: TypeScript.
// A small order queue: it reads orders, checks them against the stock and
// prints a summary by state.

interface Order {
  readonly id: number;
  customer: string;
  lines: Array<{ sku: string; quantity: number }>;
  note?: string;
}

type State = "open" | "shipped" | "held";

enum Priority {
  Low,
  Normal,
  High,
}

declare const process: { argv: string[] };

namespace Stock {
  export const levels = new Map<string, number>([["A-100", 4], ["B-200", 0]]);
}

abstract class Queue<T> {
  constructor(protected readonly items: T[] = []) {}
  abstract next(): T | undefined;
}

function total(order: Order): number;
function total(order: Order, withTax: boolean): number;
function total(order: Order, withTax = false): number {
  const sum = order.lines.reduce((n, line) => n + line.quantity, 0);
  return withTax ? sum * 1.2 : sum;
}

const parse = <T,>(text: string): T => JSON.parse(text) as T;

const orders: Order[] = parse<Order[]>(`[
  {"id": 1, "customer": "Ada", "lines": [{"sku": "A-100", "quantity": 2}]},
  {"id": 2, "customer": "Ben", "lines": [{"sku": "B-200", "quantity": 1}]}
]`);
const states = new Map<number, State>();
let limit: number = Number(process.argv[2] ?? 3);

for (const order of orders) {
  let state: State = "open";
  for (const line of order.lines) {
    const level = Stock.levels.get(line.sku)!;
    if (level === undefined) {
      continue;
    } else if (level < line.quantity) {
      state = "held";
      break;
    }
  }
  switch (state satisfies State) {
    case "held":
      console.log(`order ${order.id} held for ${order.customer}`);
      break;
    default:
      states.set(order.id, state);
  }
}

let tries = 0;
while (limit-- > 0) {
  try {
    tries += total(orders[tries % orders.length]!, true) > 10 ? 2 : 1;
  } catch (error: unknown) {
    console.error((error as Error).message);
  } finally {
    console.log("tried", tries);
  }
}

do {
  tries--;
} while (tries > 0 && orders[0]?.note === undefined);

if (states.size === 0) {
  throw new Error("no orders to ship");
}
console.log([...states.entries()].map(([id, s]) => `${id}: ${s}`).join("\n"));
