-- goal: 1.5
local t = os.clock()
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
assert(fib(30) == 832040)
print(string.format("ms %.3f", (os.clock() - t) * 1000))
