// Order processing tool for a small warehouse.
//
// Reads a list of orders in a simple line-based text format, prices every
// order against the catalogue, applies volume discounts and prints a short
// summary report. The input format is:
//
//     order <id> <customer> <priority>
//     sale <sku> <quantity>
//     refund <sku> <quantity>
//     adjust <amount>
//     end
//
// Blank lines and lines starting with '#' are ignored.

#include <cstddef>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const int kMaxAttempts = 3;

enum class Kind {
    Sale,
    Refund,
    Adjustment,
    Unknown
};

struct OrderLine {
    Kind kind = Kind::Unknown;
    std::string sku;
    int quantity = 0;
    double unit_price = 0.0;
};

struct Order {
    int id = 0;
    std::string customer;
    int priority = 0;
    std::vector<OrderLine> lines;
    double total = 0.0;
};

struct Report {
    int rejected = 0;
    int small_orders = 0;
    int priority_points = 0;
    double revenue = 0.0;
    double refunds = 0.0;
    std::vector<std::string> errors;
};

class OrderError : public std::runtime_error {
public:
    explicit OrderError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

// Prices are kept in a plain map; a real system would load them from a
// database, but a fixed table is enough for this tool.
std::map<std::string, double> make_catalogue()
{
    std::map<std::string, double> catalogue;
    catalogue["BOLT-M6"] = 0.12;
    catalogue["BOLT-M8"] = 0.18;
    catalogue["NUT-M6"] = 0.05;
    catalogue["NUT-M8"] = 0.07;
    catalogue["BRACKET"] = 4.50;
    catalogue["HINGE"] = 7.25;
    catalogue["PANEL"] = 39.90;
    catalogue["FRAME"] = 129.00;
    return catalogue;
}

Kind kind_from_word(const std::string& word)
{
    if (word == "sale") {
        return Kind::Sale;
    }
    if (word == "refund") {
        return Kind::Refund;
    }
    if (word == "adjust") {
        return Kind::Adjustment;
    }
    return Kind::Unknown;
}

std::string trim(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Looks up the unit price of every sale and refund line. Lines whose SKU is
// not in the catalogue are marked as unknown so that pricing rejects them.
void attach_prices(std::vector<Order>& orders,
                   const std::map<std::string, double>& catalogue)
{
    for (Order& order : orders) {
        for (OrderLine& line : order.lines) {
            if (line.kind == Kind::Adjustment) {
                continue;
            }
            auto found = catalogue.find(line.sku);
            if (found == catalogue.end()) {
                line.kind = Kind::Unknown;
            } else {
                line.unit_price = found->second;
            }
        }
    }
}

// Removes the lines that could not be priced. Returns the number of lines
// that were dropped.
int strip_unknown_lines(Order& order)
{
    int dropped = 0;
    std::vector<OrderLine> kept;
    for (const OrderLine& line : order.lines) {
        if (line.kind == Kind::Unknown) {
            dropped++;
        } else {
            kept.push_back(line);
        }
    }
    order.lines.swap(kept);
    return dropped;
}

// Prices every order, updates the report and returns the number of orders
// that were accepted. Orders with lines that cannot be priced are retried a
// few times after the offending lines are removed; orders that still fail
// are counted as rejected.
//
// Large orders get a volume discount, refunds that exceed the order value
// are booked separately, and each accepted order adds its priority points.
// Stock levels are not checked here; the warehouse system does that.
//
// The function keeps going after a bad order, so one broken record in the
// input does not stop the rest of the batch from being processed. An empty
// batch simply returns zero.
//
int process_orders(std::vector<Order>& orders, Report& report)
{
    int processed = 0;
    std::size_t index = 0;
    /* Orders are handled in arrival order; rejected ones stay in the list
       with a zero total so the caller can still print them. */
    while (index < orders.size()) {
        Order& order = orders[index];
        index++;
        if (order.lines.empty()) {
            report.rejected++;
            continue;
        }
        int attempts = 0;
    retry:
        attempts++;
        try {
            double total = 0.0;
            for (std::size_t i = 0; i < order.lines.size(); i++) {
                const OrderLine& line = order.lines[i];
                switch (line.kind) {
                case Kind::Sale:
                    total += line.quantity * line.unit_price;
                    break;
                case Kind::Refund:
                    total -= line.quantity * line.unit_price;
                    break;
                case Kind::Adjustment:
                    total += line.unit_price;
                    break;
                default:
                    throw OrderError("order " + std::to_string(order.id) +
                                     ": unknown item " + line.sku);
                }
            }
            // Volume discounts, largest first.
            if (total > 1000.0) {
                total = total * 0.90;
            } else if (total > 500.0) {
                total = total * 0.95;
            } else if (total < 0.0) {
                report.refunds += -total;
                total = 0.0;
            } else {
                report.small_orders++;
            }
            int points = order.priority;
            do {
                report.priority_points += points;
                points--;
            } while (points > 0);
            order.total = total;
            report.revenue += total;
            processed++;
        } catch (const OrderError& err) {
            report.errors.push_back(err.what());
            /* Drop the bad lines and price what is left. */
            if (attempts < kMaxAttempts && strip_unknown_lines(order) > 0) {
                goto retry;
            }
            order.total = 0.0;
            report.rejected++;
        }
    }
    return processed;
}

// Parses the text format described at the top of this file. Malformed lines
// are reported on stderr and skipped.
std::vector<Order> parse_orders(std::istream& in)
{
    std::vector<Order> orders;
    Order current;
    bool open = false;
    std::string raw;
    int line_number = 0;
    while (std::getline(in, raw)) {
        line_number++;
        std::string text = trim(raw);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        std::istringstream fields(text);
        std::string word;
        fields >> word;
        if (word == "order") {
            if (open) {
                orders.push_back(current);
            }
            current = Order();
            fields >> current.id >> current.customer >> current.priority;
            open = true;
        } else if (word == "end") {
            if (open) {
                orders.push_back(current);
            }
            open = false;
        } else if (open) {
            OrderLine line;
            line.kind = kind_from_word(word);
            if (line.kind == Kind::Adjustment) {
                fields >> line.unit_price;
                line.quantity = 1;
            } else {
                fields >> line.sku >> line.quantity;
            }
            if (fields.fail()) {
                std::cerr << "line " << line_number << ": bad fields\n";
                continue;
            }
            current.lines.push_back(line);
        } else {
            std::cerr << "line " << line_number << ": outside of an order\n";
        }
    }
    if (open) {
        orders.push_back(current);
    }
    return orders;
}

void print_report(const std::vector<Order>& orders, const Report& report)
{
    std::cout << std::fixed << std::setprecision(2);
    std::cout << "Orders\n";
    for (const Order& order : orders) {
        std::cout << "  #" << std::setw(4) << order.id << "  "
                  << std::left << std::setw(12) << order.customer
                  << std::right << std::setw(10) << order.total << '\n';
    }
    std::cout << "\nSummary\n";
    std::cout << "  revenue          " << report.revenue << '\n';
    std::cout << "  refunds          " << report.refunds << '\n';
    std::cout << "  small orders     " << report.small_orders << '\n';
    std::cout << "  rejected         " << report.rejected << '\n';
    std::cout << "  priority points  " << report.priority_points << '\n';
    if (!report.errors.empty()) {
        std::cout << "\nProblems\n";
        for (const std::string& message : report.errors) {
            std::cout << "  " << message << '\n';
        }
    }
}

const char* const kSampleInput =
    "# morning batch\n"
    "order 1001 acme 2\n"
    "sale BOLT-M6 500\n"
    "sale NUT-M6 500\n"
    "end\n"
    "order 1002 brightway 1\n"
    "sale FRAME 6\n"
    "sale PANEL 12\n"
    "adjust -25.00\n"
    "end\n"
    "order 1003 cobalt 3\n"
    "sale HINGE 4\n"
    "sale WIDGET 2\n"
    "end\n"
    "order 1004 dunmore 1\n"
    "refund BRACKET 10\n"
    "end\n"
    "order 1005 elmfield 2\n"
    "end\n";

} // namespace

int main(int argc, char** argv)
{
    std::vector<Order> orders;
    if (argc > 1 && std::string(argv[1]) != "-") {
        std::cerr << "usage: " << argv[0] << " [-]\n"
                  << "  reads orders from stdin when '-' is given\n";
        return 2;
    }
    if (argc > 1) {
        orders = parse_orders(std::cin);
    } else {
        std::istringstream sample(kSampleInput);
        orders = parse_orders(sample);
    }

    attach_prices(orders, make_catalogue());

    Report report;
    int accepted = process_orders(orders, report);
    print_report(orders, report);
    std::cout << "\n" << accepted << " of " << orders.size()
              << " orders accepted\n";
    return accepted == static_cast<int>(orders.size()) ? 0 : 1;
}
