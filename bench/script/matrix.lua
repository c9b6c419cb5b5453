-- goal: 1.5
local t = os.clock()
local m = {}
for i = 0, 199 do
  local row = {}
  m[i] = row
  for j = 0, 199 do
    row[j] = i * j
  end
end
local sum = 0
for i = 0, 199 do
  for j = 0, 199 do
    sum = sum + m[i][j]
  end
end
assert(sum == 396010000)
print(string.format("ms %.3f", (os.clock() - t) * 1000))
