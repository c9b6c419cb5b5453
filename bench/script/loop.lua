-- goal: 1.5
local t = os.clock()
local s = 0
for i = 1, 10000000 do
  s = s + i
end
assert(s == 50000005000000)
print(string.format("ms %.3f", (os.clock() - t) * 1000))
