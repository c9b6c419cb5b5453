-- goal: 1.5
local t = os.clock()
local x = 0.0
local i = 0
while i < 10000000 do
  x = x + i * 0.5
  i = i + 1
end
assert(math.abs(x - 24999997500000.0) <= 1)
print(string.format("ms %.3f", (os.clock() - t) * 1000))
