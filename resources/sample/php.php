<?php
// Sample program for Quillpad: PHP.
// A small shop basket: items are read from a list, checked against the
// stock, discounted and totalled, and a receipt is printed.

$stock = ['apple' => 40, 'bread' => 6, 'cheese' => 3, 'milk' => 12, 'tea' => 0];
$prices = ['apple' => 0.35, 'bread' => 2.10, 'cheese' => 4.75, 'milk' => 0.99, 'tea' => 3.20];
$basket = [['apple', 12], ['bread', 2], ['tea', 1], ['cheese', 5], ['milk', 3], ['fish', 1]];
$lines = [];
$total = 0.0;
$missing = 0;
$count = 0;

// Check every basket line against the stock.
foreach ($basket as $entry) {
    $name = $entry[0];
    $wanted = $entry[1];
    if (!isset($stock[$name])) {
        $lines[] = sprintf("%-8s not sold here", $name);
        $missing++;
        continue;
    }
    if ($stock[$name] == 0) {
        $lines[] = sprintf("%-8s out of stock", $name);
        $missing++;
        continue;
    } elseif ($stock[$name] < $wanted) {
        $lines[] = sprintf("%-8s only %d left", $name, $stock[$name]);
        $wanted = $stock[$name];
    }
    $stock[$name] -= $wanted;
    $price = $prices[$name] * $wanted;

    // Quantity discounts by kind of item.
    switch ($name) {
        case 'apple':
            if ($wanted >= 10) {
                $price = $price * 0.8;
            }
            break;
        case 'milk':
        case 'bread':
            if ($wanted >= 3) {
                $price = $price - $prices[$name];
            }
            break;
        default:
            $price = round($price, 2);
    }
    $total += $price;
    $count += $wanted;
    $lines[] = sprintf("%-8s %3d %8.2f", $name, $wanted, $price);
}

// A loyalty stamp for every full five euros, at most ten.
$stamps = 0;
$left = $total;
while ($left >= 5.0) {
    $stamps++;
    $left -= 5.0;
    if ($stamps == 10) {
        break;
    }
}

// Round the total up to five cents, stepping down from the next full euro.
$rounded = ceil($total) + 0.05;
do {
    $rounded -= 0.05;
} while ($rounded - 0.05 >= $total - 0.0001);

// Payment: cards below one euro are refused.
$method = count($argv) > 1 ? $argv[1] : 'cash';
try {
    if ($method == 'card' && $rounded < 1.0) {
        throw new Exception("card payment below 1.00");
    }
    $paid = $method == 'cash' ? ceil($rounded) : $rounded;
} catch (Exception $e) {
    $lines[] = "payment refused: " . $e->getMessage();
    $paid = ceil($rounded);
} finally {
    $lines[] = "paid by " . $method;
}

if ($count == 0) {
    goto nothing;
}

// Print the receipt.
for ($i = 0; $i < count($lines); $i++) {
    echo $lines[$i], "\n";
}
printf("%-8s %12.2f\n", 'total', $rounded);
printf("%-8s %12.2f\n", 'paid', $paid);
printf("%-8s %12.2f\n", 'change', $paid - $rounded);
echo "stamps: ", $stamps, "\n";
if ($missing > 0) {
    echo $missing, " item(s) missing\n";
}
exit(0);

nothing:
echo "nothing bought\n";
exit(1);
