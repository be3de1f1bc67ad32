! Sample program for Quillpad: free-format Fortran.
! A small warehouse simulation: it fills stock levels, processes a day of
! orders, classifies the stock and prints a report.

program warehouse
  implicit none
  integer, parameter :: n_items = 12, n_days = 5
  integer, parameter :: low_mark = 20, high_mark = 180
  integer :: stock(n_items), orders(n_items), reorder(n_items)
  real :: price(n_items), value(n_items), total_value, average
  integer :: day, i, j, k, item, attempts, grade, moved
  integer :: seed_state
  logical :: finished, shortage
  character(len=16) :: label

  ! Starting stock, prices and a simple pseudo-random seed.
  seed_state = 7
  do i = 1, n_items
    seed_state = mod(seed_state * 37 + 11, 251)
    stock(i) = 40 + seed_state / 2
    price(i) = 1.5 * real(i) + real(mod(seed_state, 9)) / 4.0
    reorder(i) = 0
  end do

  day = 0
  finished = .false.
  daily: do while (.not. finished)
    day = day + 1
    shortage = .false.

    ! Orders of the day: each item gets a demand that depends on the seed.
    do i = 1, n_items
      seed_state = mod(seed_state * 37 + 11, 251)
      orders(i) = mod(seed_state, 60)
      if (mod(day, 2) == 0) orders(i) = orders(i) + 5
    end do

    ! Serve the orders; an item that runs short is marked for reorder.
    items: do i = 1, n_items
      if (orders(i) == 0) cycle items
      if (orders(i) > stock(i)) then
        shortage = .true.
        reorder(i) = reorder(i) + orders(i) - stock(i)
        stock(i) = 0
      else if (orders(i) > stock(i) / 2) then
        stock(i) = stock(i) - orders(i)
        reorder(i) = reorder(i) + low_mark
      else
        stock(i) = stock(i) - orders(i)
      end if
    end do items

    ! Deliveries: reorders arrive in batches of at most 50.
    do i = 1, n_items
      attempts = 0
      do
        if (reorder(i) <= 0) exit
        attempts = attempts + 1
        moved = min(reorder(i), 50)
        stock(i) = stock(i) + moved
        reorder(i) = reorder(i) - moved
        if (attempts >= 3) exit
      end do
    end do

    ! Stock above the high mark is cut back to it.
    where (stock > high_mark) stock = high_mark

    if (shortage) then
      write (*, '(a, i0, a)') 'day ', day, ': shortage'
    else
      write (*, '(a, i0, a)') 'day ', day, ': all orders served'
    end if

    if (day >= n_days) finished = .true.
  end do daily

  ! Value of the stock.
  forall (i = 1:n_items) value(i) = price(i) * real(stock(i))
  total_value = sum(value)
  average = total_value / real(n_items)

  ! Classify every item by its stock level.
  do i = 1, n_items
    select case (stock(i))
    case (0)
      grade = 0
      label = 'empty'
    case (1:low_mark)
      grade = 1
      label = 'low'
    case (low_mark + 1:high_mark - 1)
      grade = 2
      label = 'normal'
    case default
      grade = 3
      label = 'full'
    end select
    write (*, '(i4, 2x, a, i6)') i, label, stock(i)
  end do

  ! Items worth more than the average, and items below it, by a mask.
  where (value > average)
    reorder = 0
  elsewhere (value > average / 2.0)
    reorder = 1
  elsewhere
    reorder = 2
  end where

  ! Find the first pair of items whose stock adds up to the high mark.
  item = 0
  search: do j = 1, n_items - 1
    do k = j + 1, n_items
      if (stock(j) + stock(k) == high_mark) then
        item = j
        exit search
      end if
    end do
  end do search
  if (item == 0) goto 900

  ! Old-style loop with a statement label: count the low items.
  k = 0
  do 100 i = 1, n_items
    if (stock(i) >= low_mark) goto 100
    k = k + 1
100 continue
  write (*, '(a, i0)') 'low items: ', k
  goto 950

900 continue
  write (*, '(a)') 'no matching pair'

950 continue
  if (total_value < 0.0) then
    write (*, '(a)') 'negative stock value'
    stop 1
  elseif (total_value > 1.0e6) then
    write (*, '(a)') 'stock value out of range'
    stop 2
  end if
  write (*, '(a, f12.2)') 'stock value: ', total_value
  write (*, '(a, f10.2)') 'average: ', average

end program warehouse

! A helper outside the program unit: the number of items below a mark.
integer function count_below(levels, n, mark)
  implicit none
  integer, intent(in) :: n, mark
  integer, intent(in) :: levels(n)
  integer :: i
  count_below = 0
  do i = 1, n
    if (levels(i) < mark) count_below = count_below + 1
  end do
end function count_below
