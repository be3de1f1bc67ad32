// Sample program for Quillpad: C#.
// A small order dispatcher: orders are checked, priced, grouped by
// destination and handed to couriers; problems are logged and counted.

using System;
using System.Collections.Generic;

namespace Quillpad.Samples
{
    public enum OrderState { New, Checked, Priced, Shipped, Rejected }

    public class Order
    {
        public int Id;
        public string Destination = "";
        public int Weight;
        public decimal Value;
        public bool Express;
        public OrderState State = OrderState.New;
    }

    public class Dispatcher
    {
        private readonly Dictionary<string, List<Order>> routes =
            new Dictionary<string, List<Order>>();
        private readonly List<string> log = new List<string>();
        private int rejected;
        private int couriers = 3;

        public int Rejected => rejected;
        public IEnumerable<string> Log => log;

        // Checks, prices and groups the orders, then hands them to the couriers.
        // Returns how many orders were shipped.
        public int Dispatch(List<Order> orders, int maxWeight, decimal budget)
        {
            int shipped = 0;
            decimal spent = 0m;
            if (orders == null || orders.Count == 0)
                return 0;

            // First pass: reject what cannot be carried.
            for (int i = 0; i < orders.Count; i++)
            {
                Order order = orders[i];
                if (order.Weight <= 0)
                {
                    order.State = OrderState.Rejected;
                    rejected++;
                    continue;
                }
                else if (order.Weight > maxWeight)
                {
                    log.Add("too heavy: " + order.Id);
                    order.State = OrderState.Rejected;
                    rejected++;
                    continue;
                }
                order.State = OrderState.Checked;
            }

            // Second pass: price every checked order.
            foreach (Order order in orders)
            {
                if (order.State != OrderState.Checked)
                    continue;
                decimal price;
                switch (order.Weight / 10)
                {
                    case 0:
                        price = 4.5m;
                        break;
                    case 1:
                    case 2:
                        price = 7.0m + order.Weight * 0.1m;
                        break;
                    case 3:
                        price = 12.0m;
                        if (order.Express)
                            price *= 1.5m;
                        break;
                    default:
                        price = 20.0m + order.Weight * 0.2m;
                        break;
                }
                if (spent + price > budget)
                {
                    log.Add("over budget at order " + order.Id);
                    goto done;
                }
                spent += price;
                order.Value = price;
                order.State = OrderState.Priced;
            }

            // Group the priced orders by destination.
            int index = 0;
            while (index < orders.Count)
            {
                Order order = orders[index++];
                if (order.State != OrderState.Priced) continue;
                List<Order> route;
                if (!routes.TryGetValue(order.Destination, out route))
                {
                    route = new List<Order>();
                    routes[order.Destination] = route;
                }
                route.Add(order);
            }

            // Hand the routes to the couriers, express orders first.
            int courier = 0;
            foreach (KeyValuePair<string, List<Order>> entry in routes)
            {
                route_start:
                int load = 0;
                do
                {
                    Order next = null;
                    foreach (Order candidate in entry.Value)
                    {
                        if (candidate.State != OrderState.Priced) continue;
                        if (next == null || (candidate.Express && !next.Express))
                            next = candidate;
                    }
                    if (next == null)
                        break;
                    try
                    {
                        Ship(next, courier);
                        next.State = OrderState.Shipped;
                        shipped++;
                        load += next.Weight;
                    }
                    catch (InvalidOperationException e)
                    {
                        log.Add("courier " + courier + ": " + e.Message);
                        next.State = OrderState.Rejected;
                        rejected++;
                        courier = (courier + 1) % couriers;
                        goto route_start;
                    }
                    finally
                    {
                        log.Add("tried order " + next.Id);
                    }
                } while (load < maxWeight * 2);
                courier = (courier + 1) % couriers;
            }

        done:
            log.Add("shipped " + shipped + ", spent " + spent);
            return shipped;
        }

        private void Ship(Order order, int courier)
        {
            if (order.Destination.Length == 0)
                throw new InvalidOperationException("no destination for " + order.Id);
            log.Add("order " + order.Id + " with courier " + courier);
        }

        public static void Main()
        {
            var orders = new List<Order>();
            var random = new Random(7);
            for (int i = 1; i <= 20; i++)
            {
                var order = new Order();
                order.Id = i;
                order.Destination = i % 4 == 0 ? "" : "depot " + (i % 3);
                order.Weight = random.Next(0, 50);
                order.Express = i % 5 == 0;
                orders.Add(order);
            }
            var dispatcher = new Dispatcher();
            int shipped = dispatcher.Dispatch(orders, 40, 250m);
            foreach (string line in dispatcher.Log)
                Console.WriteLine(line);
            Console.WriteLine("shipped {0}, rejected {1}", shipped, dispatcher.Rejected);
        }
    }
}
